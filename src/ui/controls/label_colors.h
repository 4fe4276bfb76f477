#pragma once

#include <QLabel>

#include "platform/graphics.h"

namespace controls {

// The label's text colour and underline, as the framework's label properties.
platform::Color LabelTextColor(const QLabel& label);
void SetLabelTextColor(QLabel& label, platform::Color color);
void SetLabelUnderline(QLabel& label, bool on);

}  // namespace controls
