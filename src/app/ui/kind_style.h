#pragma once

#include "app/prompter.h"

#include <QColor>
#include <QPixmap>

namespace zavira::app {

// The look of a message kind, shared by the message box and the problem balloon: an accent colour,
// a light tint of it and a round (or, for warnings, triangular) icon drawn at any size.
QColor kindAccent(MessageKind kind);
QColor kindTint(MessageKind kind);
QPixmap kindIcon(MessageKind kind, int size, qreal devicePixelRatio = 1.0);

// Codes above 3 are shown as errors.
MessageKind normalisedKind(MessageKind kind);

}  // namespace zavira::app
