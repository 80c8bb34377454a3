// What assistive technology sees of a hot area: a push button named by the caption drawn under
// it, which its press action clicks.
#pragma once

namespace ui {

// Makes Qt's accessibility layer describe every HotArea as such a button, and every Form as a
// window; safe to call often.
void describeHotAreasToAssistiveTechnology();

}  // namespace ui
