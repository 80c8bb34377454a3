// The look shared by the shell's windows: their attributes and the program's icon.
#pragma once

#include "content/catalogue.h"
#include "ui/form.h"

namespace skin {

ui::FormStyle splashStyle();
ui::FormStyle mainStyle();

// The program icon for every window; a missing icon leaves the platform's default.
void applyIcon(const content::Catalogue& catalogue);

}  // namespace skin
