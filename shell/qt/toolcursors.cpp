/*
 * Paints the program's cursors into pixmaps and registers one with the cursor host for each slot
 * that has a name. The name from the cursor table steers the drawing: its ending selects the mark
 * and its fourth character supplies the letter.
 */
#include "shell/qt/toolcursors.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <string>
#include <string_view>

#include "platform/qt/qtcursorhost.h"
#include "shell/cursortable.h"

namespace {

// The size test comes first because the subtraction would wrap for a name shorter than the tail.
bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The lines of the cursor, once in the pen given.
void drawLines(QPainter& p, std::string_view name) {
    p.drawLine(15, 4, 15, 12);
    p.drawLine(15, 18, 15, 26);
    p.drawLine(4, 15, 12, 15);
    p.drawLine(18, 15, 26, 15);
    if (endsWith(name, "PLUS")) {
        p.drawLine(22, 27, 30, 27);
        p.drawLine(26, 23, 26, 31);
    } else if (endsWith(name, "MINUS")) {
        p.drawLine(22, 27, 30, 27);
    } else if (endsWith(name, "AND")) {
        p.drawLine(23, 24, 29, 30);
        p.drawLine(29, 24, 23, 30);
    }
}

}  // namespace

QCursor makeToolCursor(int32_t slot) {
    const std::string_view name = cursorName(slot);
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the cursor.
        QPainter p(&pm);
        // The wide white pass goes first, so the thin black pass covers its middle and leaves a
        // white rim.
        p.setPen(QPen(Qt::white, 3));
        drawLines(p, name);
        p.setPen(QPen(Qt::black, 1));
        drawLines(p, name);
        // The letter is read at index 3, so shorter names, the empty one included, get none.
        if (name.size() > 3) {
            QFont f(QStringLiteral("IPAPGothic"));
            f.setPixelSize(9);
            p.setFont(f);
            const QString letter = QString::fromLatin1(name.data() + 3, 1);
            p.setPen(Qt::white);
            p.drawText(QRect(21, 0, 11, 11), Qt::AlignCenter, letter);
            p.setPen(Qt::black);
            p.drawText(QRect(20, -1, 11, 11), Qt::AlignCenter, letter);
        }
    }
    return QCursor(pm, 15, 15);
}

void registerToolCursors(platform::QtCursorHost& host) {
    for (int32_t slot = kFirstCursorSlot; slot <= kLastCursorSlot; ++slot) {
        if (!cursorName(slot).empty()) host.registerCursor(slot, makeToolCursor(slot));
    }
}
