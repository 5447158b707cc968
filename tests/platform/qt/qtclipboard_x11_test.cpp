// The Qt clipboard on a real X server, against another program's clipboard (xclip): run by
// CTest under xvfb-run with QT_QPA_PLATFORM=xcb; elsewhere each case skips.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytebuffer.h"
#include "docio/clipformats.h"
#include "foundation/tmtc.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtclipmimedata.h"
#include "tests/platform/qt/qtapp.h"

namespace {

constexpr platform::WindowId kWin = 5;

// A 4 x 3 picture of distinct opaque colours.
QImage picture() {
    QImage img(4, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) img.setPixel(x, y, qRgb(60 * x, 80 * y, 200 - 30 * x));
    return img;
}

std::vector<uint32_t> pixelsOf(const QImage& image) {
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) out.push_back(a.pixel(x, y));
    return out;
}

std::vector<uint32_t> pixelsOf(const TMTC& img) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.size().y; ++y)
        for (int32_t x = 0; x < img.size().x; ++x) out.push_back(loadLE32(img.seek(x, y)));
    return out;
}

// Runs xclip with args while this program keeps answering the X server (xclip may be asking
// us for the clipboard); its output, or nothing when it fails or takes longer than 10 s.
QByteArray runXclip(const QStringList& args, bool* ok) {
    QProcess p;
    p.start(QStringLiteral("xclip"), args);
    QElapsedTimer t;
    t.start();
    while (!p.waitForFinished(10)) {
        QCoreApplication::processEvents();
        if (t.elapsed() > 10000) {
            p.kill();
            p.waitForFinished();
            *ok = false;
            return QByteArray();
        }
    }
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

QByteArray xclipOut(const char* target, bool* ok) {
    return runXclip({QStringLiteral("-selection"), QStringLiteral("clipboard"),
                     QStringLiteral("-o"), QStringLiteral("-t"), QLatin1String(target)},
                    ok);
}

class QtClipboardX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        testApp();
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb) and xclip";
        cb = std::make_unique<platform::QtClipboard>();
        previous = platform::setClipboard(cb.get());
    }
    void TearDown() override {
        if (!cb) return;
        platform::setClipboard(previous);
        cb.reset();
    }
    std::unique_ptr<platform::QtClipboard> cb;
    platform::Clipboard* previous = nullptr;
};

TEST_F(QtClipboardX11Test, AnImageAnotherProgramCopiedPastes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("copied.png"));
    ASSERT_TRUE(picture().save(file, "png"));
    // xclip takes the clipboard and serves it from the background until someone else takes it.
    bool ok = false;
    runXclip({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
              QStringLiteral("image/png"), QStringLiteral("-i"), file},
             &ok);
    ASSERT_TRUE(ok);
    QElapsedTimer t;
    t.start();
    while (!canPasteImage(kWin) && t.elapsed() < 5000) QCoreApplication::processEvents();
    EXPECT_EQ(cb->owner(), platform::kNoWindow);
    std::unique_ptr<TMTC> img = getClipboardImage(kWin);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(pixelsOf(*img), pixelsOf(picture()));
}

TEST_F(QtClipboardX11Test, OurCopyIsReadByAnotherProgram) {
    // The X server takes the clipboard from whoever holds it only at a later time than theirs:
    // a title change of a window of ours brings a fresh server time, as a key press would.
    QWindow window;
    window.resize(8, 8);
    window.show();
    window.setTitle(QStringLiteral("copy"));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 200) QCoreApplication::processEvents();
    auto img = std::make_unique<TMTC>(4, 3);
    const QImage src = picture();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) storeLE32(img->seek(x, y), src.pixel(x, y));
    ASSERT_TRUE(clearClipboard(kWin, true));
    ASSERT_TRUE(putClipboardImage(kWin, *img, sBox{0, 0, 4, 3}));
    ASSERT_TRUE(putClipBox(kWin, sBox{1, 2, 4, 3}));
    int renders = 0;
    const platform::ClipFormat late = platform::registerClipFormat("test-x-late");
    ASSERT_TRUE(setClipboardDelayed(kWin, late, [&](platform::ClipFormat) {
        ++renders;
        auto b = std::make_unique<platform::GlobalBlock>();
        b->bytes = {4, 2};
        return b;
    }));

    bool ok = false;
    const QByteArray targets = xclipOut("TARGETS", &ok);
    ASSERT_TRUE(ok);
    for (const char* t : {"application/x-pensora-dib", "application/x-pensora-pvClipBox",
                          "image/png", "image/bmp", "image/jpeg"})
        EXPECT_TRUE(targets.contains(t)) << t;
    EXPECT_EQ(renders, 0);

    const QByteArray png = xclipOut("image/png", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(pixelsOf(QImage::fromData(png, "png")), pixelsOf(src));
    const QByteArray box = xclipOut("application/x-pensora-pvClipBox", &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(box.size(), 16);
    EXPECT_EQ(loadLE32(reinterpret_cast<const uint8_t*>(box.constData()) + 4), 2u);
    const QByteArray rendered = xclipOut("application/x-pensora-test-x-late", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(rendered, QByteArray("\x04\x02", 2));
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(cb->owner(), kWin);
}

}  // namespace
