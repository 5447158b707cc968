/*
 * Checks on a live widget that a long path is shortened while its file name and modified mark
 * survive, and that the text reaches the painted pixels. The application is made first, since the
 * fixture holds a widget.
 */
#include "ui/qt/pathlabel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include "tests/platform/qt/qtapp.h"

namespace {

class PathLabelWidgetTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { testApp(); }
    int textWidth(const std::string& s) const {
        return QFontMetrics(label.font()).horizontalAdvance(QString::fromStdString(s));
    }
    TPathLabel label;
};

TEST_F(PathLabelWidgetTest, ShortensToItsWidthAndKeepsTheMark) {
    label.SetPath("/home/user/絵/preset files/brushes.pvb");
    label.SetModified(true);
    EXPECT_EQ(label.Caption(), "/home/user/絵/preset files/brushes.pvb*");
    label.resize(textWidth(label.Caption()) + 10, 20);
    EXPECT_EQ(label.DisplayText(), label.Caption());
    // Room for the shortest form wanted, mark included, plus two pixels.
    const int narrow = textWidth(".../brushes.pvb*") + 2;
    label.resize(narrow, 20);
    const std::string shown = label.DisplayText();
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    // "/brushes.pvb*" is 13 bytes, so the shortened front may vary.
    EXPECT_EQ(shown.substr(shown.size() - 13), "/brushes.pvb*") << shown;
    EXPECT_LE(textWidth(shown), narrow);
    // The size stays the owner's.
    label.SetPath("/a");
    EXPECT_EQ(label.width(), narrow);
}

TEST_F(PathLabelWidgetTest, DrawsTheTextItShows) {
    label.resize(200, 20);
    QPalette p = label.palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(p);
    label.setAutoFillBackground(true);
    // Grabbed after the palette is set, so only the text can make the images differ.
    const QImage empty = label.grab().toImage();
    label.SetPath("/x/y.pvb");
    const QImage drawn = label.grab().toImage();
    EXPECT_NE(empty, drawn);
}

}  // namespace
