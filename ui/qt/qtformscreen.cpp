/*
 * Translates Qt's screens, fonts and rectangles into the program's own types and back.
 */
#include "ui/qt/qtformscreen.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "ui/uifont.h"

TMonitorList screenMonitors() {
    TMonitorList list;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) list.push_back(toTRect(primary->geometry()));
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) list.push_back(toTRect(s->geometry()));
    return list;
}

bool applyUIFont(QFont& Font) {
    const QStringList families = QFontDatabase::families();
    // Heights are negative pixel sizes: 12 pixels become -12 and are negated again when the font
    // is found.
    TUIFont f{Font.family().toStdString(), -Font.pixelSize()};
    const bool found = setUIFont(f, [&](const std::string& name) {
        for (const QString& family : families)
            if (sameFontName(family.toStdString(), name)) return true;
        return false;
    });
    if (found) {
        Font.setFamily(QString::fromStdString(f.Name));
        Font.setPixelSize(-f.Height);
    }
    return found;
}

TRect toTRect(const QRect& R) {
    // QRect::right() is left + width - 1, so the edges are added up instead: left 10 and width 100
    // give Right 110, not 109.
    return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

QRect toQRect(const TRect& R) {
    return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}
