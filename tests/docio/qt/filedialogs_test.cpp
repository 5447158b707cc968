// The file dialogs as windows, offscreen: each kind's filters as the dialog shows them, the
// name following the picked filter, the preview area's labels, picture and check boxes, and the
// host run through a test runner instead of a modal loop.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/appprofile.h"
#include "docio/filedialogstate.h"
#include "docio/qt/openframe.h"
#include "docio/qt/prevsavedialog.h"
#include "docio/qt/qtfiledialoghost.h"
#include "platform/pngfixture.h"
#include "tests/platform/filetime.h"
#include "tests/platform/qt/qtapp.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The filter labels the dialog's filter box shows.
QStringList comboTexts(const QFileDialog& d) {
    // A dialog without Qt's own widgets has no child of this name; the list then stays empty, so a
    // comparison with expected labels fails instead of crashing.
    QStringList out;
    if (auto* combo = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < combo->count(); ++i) out.append(combo->itemText(i));
    }
    return out;
}

// Gives each test its own empty folder and a preview setting that starts ticked, and puts the
// setting back afterwards. The setting is process-wide, so a test that unticks the preview would
// otherwise change how the next one starts.
class FileDialogsQt : public testing::Test {
  protected:
    void SetUp() override {
        // Qt widgets need an application object before the first of them is built, so this comes
        // ahead of everything else.
        testApp();
        m_savedPreview = AppProfile().useFilePreview;
        AppProfile().useFilePreview = true;
        static int serial = 0;
        // The process id keeps test processes running at once apart, the serial keeps the tests
        // inside one process apart: the first gets "_1", the second "_2".
        dir = std::filesystem::temp_directory_path() /
              ("filedialogs_qt_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        // Process ids come round again, so a folder of the same name may be left from an aborted
        // run.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing, so the setting on the
        // last line is restored even if the folder can't be deleted.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        AppProfile().useFilePreview = m_savedPreview;
    }
    std::string pathOf(const std::string& name) const { return (dir / name).string(); }
    static void writeFile(const std::string& path, const Bytes& b) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // A 3 x 2 PNG, its last write 2024-03-05 07:09 local time.
    std::string writePng(const std::string& name) const {
        pngfix::PngSpec png;
        png.width = 3;
        png.height = 2;
        // 2 rows of 3 pixels at 3 bytes each make 18 bytes. The value 200 is 0xC8, the grey the
        // preview test looks for as 0xFFC8C8C8.
        png.rows.assign(18, 200);
        const std::string path = pathOf(name);
        writeFile(path, pngfix::writePng(png));
        // Has to follow the write, which would stamp the file with the current time.
        filetime::setLocalWriteTime(path, 2024, 3, 5, 7, 9);
        return path;
    }
    std::filesystem::path dir;

  private:
    bool m_savedPreview = true;
};

// ---- filters and options ----

TEST_F(FileDialogsQt, EachKindShowsItsFiltersAsGiven) {
    // One kind by its number, the labels expected in order, and the default suffix, written
    // without its dot.
    struct Case {
        int kind;
        std::vector<std::string> labels;
        const char* suffix;
    };
    const Case cases[] = {
        {0,
         {"Pensora (*.pvi)", "Karvel1.1 (*.yhb)", "BMP (*.bmp)",
          "JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi)", "PNG (*.png)", "Photoshop (*.psd)",
          "すべての画像", "すべてのファイル"},
         "pvi"},
        {2,
         {"Pensora VEX イベント (*.pve/*.pe5)", "Pensora4 イベント (*.dl4/*.pe4)",
          "Pensora3 イベント (*.dl3/*.pe3)", "Pensora2.2 イベント (*.pes)",
          "Karvel1.1 イベント (*.yhe)", "すべてのイベント"},
         "dl4"},
        {5,
         {"Pensora パレット (*.ppl)", "Adobe 色見本 (*.aco)", "Painter カラーセット (*.pcs/*.txt)",
          "すべてのパレット"},
         "ppl"},
        {10, {"Pensora VEX イベント (*.pve/*.pe5)"}, "dl4"},
        {17, {"BMP (*.bmp)", "PNG (*.png)"}, "bmp"},
        {18, {"カーソル (*.cur)"}, "cur"},
    };
    for (const Case& c : cases) {
        CFileDialogState s(TOpenFilterType(c.kind), "");
        TQtFileDialog d(s, nullptr);
        QStringList want;
        for (const std::string& l : c.labels) want.append(QString::fromStdString(l));
        EXPECT_EQ(comboTexts(d), want) << c.kind;
        EXPECT_EQ(d.defaultSuffix(), QString::fromLatin1(c.suffix)) << c.kind;
        // The other checks reach into child widgets such as the filter box, which exist only when
        // Qt draws the dialog itself.
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d.acceptMode() == QFileDialog::AcceptSave, s.isSave()) << c.kind;
        EXPECT_EQ(d.fileMode(), s.isSave() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    // The patterns the dialog filters with: one per pattern, "*.*" as every file.
    CFileDialogState all(ofAllImagesR, "");
    TQtFileDialog d(all, nullptr);
    // Positions in this list count from 0, unlike selectFilterIndex, which counts from 1. Qt takes
    // the patterns from the last pair of parentheses, so the first pair, with its semicolons, is
    // only label text.
    EXPECT_EQ(d.qtFilters().at(3), QStringLiteral("JPEG (*.jpg;*.jpeg;*.jpe;*.jif;*.jfif;*.jfi) "
                                                  "(*.JPG *.JPEG *.JPE *.JIF *.JFIF *.JFI)"));
    // As a Qt wildcard "*.*" would demand a dot in the name; "*" also lets through files without
    // an extension.
    EXPECT_EQ(d.qtFilters().at(7), QString::fromUtf8("すべてのファイル (*)"));
}

TEST_F(FileDialogsQt, StartingFilterAndThePickedFilterGivesTheNameItsExtension) {
    const int32_t index = 2;
    const std::string folder = dir.string();
    // The index counts from 1, so 2 is the BMP filter. It disagrees with the ".pvi" of the given
    // name on purpose: the name must already read "picture.bmp" once the dialog is up.
    CFileDialogState s(ofAllImagesW, "picture.pvi", &index, &folder);
    CPrevSaveDialog d(s, nullptr);
    d.show();
    EXPECT_EQ(d.currentFilterIndex(), 2);
    EXPECT_EQ(d.directory().absolutePath().toStdString(), folder);
    ASSERT_NE(d.fileNameEdit(), nullptr);
    EXPECT_EQ(d.fileNameEdit()->text(), QStringLiteral("picture.bmp"));
    // Puts a foreign extension back, so the next pick has to replace it: "picture.pvi" at filter 3
    // becomes "picture.jpg", not "picture.pvi.jpg".
    d.fileNameEdit()->setText(QStringLiteral("picture.pvi"));
    d.selectFilterIndex(3);
    EXPECT_EQ(d.currentFilterIndex(), 3);
    EXPECT_EQ(d.fileNameEdit()->text(), QStringLiteral("picture.jpg"));
    // A name without extension gets one too.
    d.fileNameEdit()->setText(QStringLiteral("drawing"));
    d.selectFilterIndex(5);
    EXPECT_EQ(d.fileNameEdit()->text(), QStringLiteral("drawing.psd"));
    d.hide();

    // An open dialog leaves the name alone.
    CFileDialogState o(ofGeneralImagesR, "");
    TQtFileDialog od(o, nullptr);
    od.show();
    od.fileNameEdit()->setText(QStringLiteral("picture.bmp"));
    od.selectFilterIndex(3);
    // In an open dialog the name stands for an existing file, and a changed extension would point
    // to another one.
    EXPECT_EQ(od.fileNameEdit()->text(), QStringLiteral("picture.bmp"));
}

// ---- the preview area ----

TEST_F(FileDialogsQt, PreviewLabelsAndPictureFollowTheSelection) {
    const std::string png = writePng("p.png");
    // Declared before the dialog and so destroyed after it. The dialog works on this very object:
    // a click on its check box is read back below through s.
    CFileDialogState s(ofAllImagesR, "");
    CPrevOpenDialog d(s, nullptr);
    d.show();
    TOpenFrame* f = d.prevFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width(), 140);
    EXPECT_GE(f->height(), 252);
    EXPECT_EQ(f->checkBoxPreview()->text(), QString::fromUtf8("プレビュー(&P)"));
    EXPECT_TRUE(f->checkBoxPreview()->isChecked());
    // Two separate states: the box is ticked, yet no preview is on until a readable picture is
    // selected.
    EXPECT_FALSE(d.previewOn());
    EXPECT_FALSE(f->labelSize()->isEnabled());

    // Sent by hand in place of a click in the file list, whose model reads its folder in the
    // background and may not have the file yet.
    Q_EMIT d.currentChanged(QString::fromStdString(png));
    EXPECT_TRUE(d.previewOn());
    EXPECT_EQ(f->labelSize()->text(), QString::fromUtf8("大きさ: 3 × 2"));
    EXPECT_EQ(f->labelUpdateTime()->text(), QString::fromUtf8("更新日: 2024/03/05 07:09"));
    EXPECT_TRUE(f->labelSize()->isEnabled());
    EXPECT_TRUE(f->labelUpdateTime()->isEnabled());
    EXPECT_TRUE(f->paintBox()->isEnabled());
    // The 3 x 2 image at ((126 - 3) div 2, (126 - 2) div 2) = (61, 62), grey 200; transparent
    // black around it.
    ASSERT_EQ(f->picture().size(), QSize(126, 126));
    EXPECT_EQ(f->picture().pixel(61, 62), 0xFFC8C8C8u);
    // One pixel left of the image, so an off-by-one in the centring shows up here.
    EXPECT_EQ(f->picture().pixel(60, 62), 0x00000000u);
    // The paint box draws it inside a one-pixel frame.
    const QImage drawn = f->paintBox()->grab().toImage();
    // 126 pixels of picture and 1 of frame on either side give 128. The frame also shifts the
    // image by one, from (61, 62) to (62, 63); the mask on the next line drops the alpha byte.
    EXPECT_EQ(drawn.size(), QSize(128, 128));
    EXPECT_EQ(drawn.pixel(62, 63) & 0xFFFFFFu, 0xC8C8C8u);

    // Unticking the preview: black picture, the labels stay those of the file.
    f->checkBoxPreview()->click();
    EXPECT_FALSE(s.previewChecked());
    // Opaque black, as opposed to the transparent black that surrounds a shown image.
    EXPECT_EQ(f->picture().pixel(61, 62), 0xFF000000u);
    EXPECT_EQ(f->labelSize()->text(), QString::fromUtf8("大きさ: 3 × 2"));
    f->checkBoxPreview()->click();
    // No new selection was signalled in between, so the dialog has to bring back the current
    // file's picture by itself.
    EXPECT_EQ(f->picture().pixel(61, 62), 0xFFC8C8C8u);

    // A folder and a damaged file: no preview, empty labels, disabled.
    for (const std::string& path : {dir.string(), pathOf("cut.png")}) {
        // The folder needs no preparation. The damaged file is the first half of the good PNG and
        // must be on disk before the signal below makes the dialog read it.
        if (path != dir.string()) {
            Bytes bytes;
            std::ifstream in(png, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            bytes.resize(bytes.size() / 2);
            writeFile(path, bytes);
        }
        Q_EMIT d.currentChanged(QString::fromStdString(path));
        EXPECT_FALSE(d.previewOn()) << path;
        EXPECT_EQ(f->labelSize()->text(), QString::fromUtf8("大きさ:")) << path;
        EXPECT_EQ(f->labelUpdateTime()->text(), QString::fromUtf8("更新日:")) << path;
        EXPECT_FALSE(f->labelSize()->isEnabled()) << path;
        EXPECT_FALSE(f->paintBox()->isEnabled()) << path;
        EXPECT_EQ(f->picture().pixel(61, 62), 0xFF000000u) << path;
    }

    // Closing keeps the preview choice in the settings.
    f->checkBoxPreview()->click();
    d.reject();
    // SetUp made this true, so false can only come from the dialog, and it is stored even though
    // the dialog was cancelled.
    EXPECT_FALSE(AppProfile().useFilePreview);
}

TEST_F(FileDialogsQt, CheckBoxesOfEachKind) {
    struct Case {
        int kind;
        const char* caption;  // asked for
        const char* shown;    // nullptr: no extra box
    };
    const Case cases[] = {
        {ofEventsR, kOpenPausedCaption, "停止状態で開く(&A)"},
        {ofEventsW, kProtectEventCaption, "保護付きイベント(&V)"},
        {ofAllImagesR, nullptr, nullptr},
        {ofAllImagesW, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CFileDialogState s(TOpenFilterType(c.kind), "", nullptr, nullptr, c.caption);
        // Holds either kind through the open dialog's type, from which the save dialog derives.
        // Declared after s, it is destroyed first in each round.
        std::unique_ptr<CPrevOpenDialog> d;
        if (s.isSave()) {
            d = std::make_unique<CPrevSaveDialog>(s, nullptr);
        } else {
            d = std::make_unique<CPrevOpenDialog>(s, nullptr);
        }
        d->show();
        TOpenFrame* f = d->prevFrame();
        EXPECT_EQ(d->acceptMode() == QFileDialog::AcceptSave, s.isSave());
        if (c.shown == nullptr) {
            EXPECT_EQ(f->extraCheckBox(), nullptr) << c.kind;
            continue;
        }
        QCheckBox* box = f->extraCheckBox();
        ASSERT_NE(box, nullptr) << c.kind;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(box->isChecked());
        // At the frame's foot, 23 pixels up, as the frame grows.
        EXPECT_EQ(box->geometry(), QRect(0, f->height() - 23, 140, 14));
        d->resize(d->width(), d->height() + 40);
        EXPECT_EQ(box->y(), f->height() - 23);
        // Next after the preview check box.
        EXPECT_EQ(f->checkBoxPreview()->nextInFocusChain(), box);
    }
}

// ---- the host ----

// Runs a dialog by showing it, typing name into its file-name box and confirming, or
// cancelling when name is empty; notes the check box it found.
struct TypeRunner {
    std::string name;
    bool tick = false;
    // Counts from 1; 0 leaves the dialog's starting filter.
    int32_t pickFilter = 0;
    int runs = 0;
    QStringList filters;

    // Returns QDialog's result code, 1 for accepted and 0 for rejected, without ever entering a
    // modal loop.
    int operator()(QFileDialog& d) {
        ++runs;
        d.show();
        filters = comboTexts(d);
        // Picked before the name is entered, so a name without extension is still bare at
        // confirmation and gets the suffix there.
        if (pickFilter > 0) qobject_cast<TQtFileDialog*>(&d)->selectFilterIndex(pickFilter);
        if (tick) {
            for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
                // The preview box is told apart by its caption; ticking it too would disturb the
                // stored preview choice.
                if (box->text() != QString::fromUtf8("プレビュー(&P)")) box->setChecked(true);
            }
        }
        if (name.empty()) {
            d.reject();
        } else {
            d.selectFile(QString::fromStdString(name));
            // Public through QDialog, the file dialog's own check runs.
            static_cast<QDialog&>(d).accept();
        }
        return d.result();
    }
};

TEST_F(FileDialogsQt, HostRunsTheDialogOfTheKind) {
    TQtFileDialogHost host;
    host.install();
    TypeRunner runner;
    // Captured by reference, so a name or filter set between calls takes effect in the next run
    // and the run count can be read here.
    host.setRunner([&](QFileDialog& d) { return runner(d); });

    const std::string file = pathOf("g.pgs");
    writeFile(file, {1, 2, 3});
    runner.name = file;
    std::string path;
    int32_t index = 0;
    // Index 0 and folder "/" both differ from the expected results, so the checks show that the
    // call wrote them.
    std::string folder = "/";
    ASSERT_TRUE(execFileDialog(path, ofGradientsR, "x.pgs", &index, &folder));
    EXPECT_EQ(path, file);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(folder, dir.string());
    EXPECT_EQ(runner.filters, QStringList{QString::fromUtf8("Pensora グラデーション集 (*.pgs)")});

    // Cancelled, a missing file and a kind without a dialog: false, nothing handed back.
    path = "kept";
    runner.name.clear();
    EXPECT_FALSE(execFileDialog(path, ofGradientsR, "x.pgs"));
    EXPECT_EQ(path, "kept");
    // The runner would cancel here as its name is empty, so false alone proves little. The
    // unchanged count shows that kind 19 is refused before a dialog is run.
    const int runs = runner.runs;
    EXPECT_FALSE(execFileDialog(path, TOpenFilterType(19), "x"));
    EXPECT_EQ(runner.runs, runs);

    // A save dialog: a new name at the picked filter, given that filter's extension.
    runner.name = pathOf("new");
    runner.pickFilter = 3;
    index = 1;
    ASSERT_TRUE(execFileDialog(path, ofAllImagesW, "pic.pvi", &index, &folder));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(path, pathOf("new.jpg"));
}

TEST_F(FileDialogsQt, EventDialogsHandBackTheirCheckBox) {
    TQtFileDialogHost host;
    host.install();
    TypeRunner runner;
    host.setRunner([&](QFileDialog& d) { return runner(d); });
    const std::string ev = pathOf("e.pe5");
    // Three arbitrary bytes are enough, as the open dialog asks only that the file exists.
    writeFile(ev, {1, 2, 3});

    runner.name = ev;
    runner.tick = true;
    std::string path;
    bool paused = false;
    ASSERT_TRUE(execOpenEventDialog(path, paused, "e.pe5"));
    EXPECT_EQ(path, ev);
    EXPECT_TRUE(paused);
    runner.tick = false;
    ASSERT_TRUE(execOpenEventDialog(path, paused, "e.pe5"));
    // Still true from the run before, so this shows an unticked box is written back as well.
    EXPECT_FALSE(paused);

    runner.name = pathOf("saved.pe5");
    runner.tick = true;
    bool protect = false;
    ASSERT_TRUE(execSaveEventDialog(path, protect, "saved.pe5"));
    EXPECT_EQ(path, pathOf("saved.pe5"));
    EXPECT_TRUE(protect);
    // Cancelled: the box is not handed back.
    runner.name.clear();
    EXPECT_FALSE(execSaveEventDialog(path, protect, "saved.pe5"));
    // It was true after the save above and the runner would still tick, so false means that
    // cancelling clears the value.
    EXPECT_FALSE(protect);
}

TEST_F(FileDialogsQt, HostInstallsAndPutsBackThePreviousOne) {
    // A host that always declines. Only its address matters: it marks which host is current.
    struct Cancel : IFileDialogHost {
        bool runFileDialog(std::string&, TOpenFilterType, const std::string&, int32_t*,
                           std::string*) override {
            return false;
        }
    } before;
    IFileDialogHost* old = setFileDialogHost(&before);
    {
        TQtFileDialogHost host;
        host.install();
        // Setting a host returns the one it replaces, so setting the same host again reveals the
        // current one without changing it.
        EXPECT_EQ(setFileDialogHost(&host), &host);
    }
    // The inner host is gone by now and must have put this one back. The call also reinstates the
    // original host before the local one goes out of scope.
    EXPECT_EQ(setFileDialogHost(old), &before);
}

}  // namespace
