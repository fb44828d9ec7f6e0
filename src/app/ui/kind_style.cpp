/*
 * Gives each message kind an accent colour, a pale tint and a drawn icon. Every function first
 * passes the kind through normalisedKind, so an out-of-range value is styled as Error. The icon is
 * a filled shape in the accent colour with a white mark: a triangle with "!" for warnings, or a
 * circle with "i", "?" or a cross.
 */
#include "app/ui/kind_style.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace zavira::app {

MessageKind normalisedKind(MessageKind kind) {
    const int code = static_cast<int>(kind);
    // A value cast from an integer outside 0 to 3 is treated as Error.
    return code >= 0 && code <= 3 ? kind : MessageKind::Error;
}

QColor kindAccent(MessageKind kind) {
    switch (normalisedKind(kind)) {
        case MessageKind::Warning:
            return QColor(0xd9, 0x82, 0x1e);
        case MessageKind::Information:
            return QColor(0x1f, 0x6f, 0xb2);
        case MessageKind::Confirmation:
            return QColor(0x2e, 0x7d, 0x5b);
        case MessageKind::Error:
            break;
    }
    return QColor(0xc0, 0x39, 0x2b);
}

QColor kindTint(MessageKind kind) {
    const QColor accent = kindAccent(kind);
    // One part accent to eleven parts white.
    return QColor((accent.red() + 11 * 255) / 12, (accent.green() + 11 * 255) / 12,
                  (accent.blue() + 11 * 255) / 12);
}

QPixmap kindIcon(MessageKind kind, int size, qreal devicePixelRatio) {
    kind = normalisedKind(kind);
    // The backing pixmap is scaled by the ratio, and setDevicePixelRatio lets the painter keep
    // working in logical units of size.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kindAccent(kind));
    // The half-pixel inset keeps the antialiased outline inside the pixmap.
    const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
    if (kind == MessageKind::Warning) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top() + size * 0.04);
        triangle.lineTo(box.right(), box.bottom() - size * 0.06);
        triangle.lineTo(box.left(), box.bottom() - size * 0.06);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawEllipse(box);
    }

    p.setPen(QPen(Qt::white, size * 0.11, Qt::SolidLine, Qt::RoundCap));
    if (kind == MessageKind::Error) {
        // The two strokes of the cross are inset by 32% of the size. The error icon returns here,
        // without a glyph.
        const qreal m = size * 0.32;
        p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
        p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
        return pixmap;
    }
    QFont font;
    font.setBold(true);
    font.setPixelSize(qRound(size * (kind == MessageKind::Warning ? 0.55 : 0.62)));
    p.setFont(font);
    const char* glyph = kind == MessageKind::Warning       ? "!"
                        : kind == MessageKind::Information ? "i"
                                                           : "?";
    QRectF glyphBox = box;
    // The "!" is moved down by 22% of the size, into the wider lower part of the triangle.
    if (kind == MessageKind::Warning) glyphBox.adjust(0, size * 0.22, 0, 0);
    p.drawText(glyphBox, Qt::AlignCenter, QString::fromLatin1(glyph));
    return pixmap;
}

}  // namespace zavira::app
