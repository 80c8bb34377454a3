// The program's five windows, created once at start in this order and kept for the whole run.
// Windows reach each other's public fields only through these instances.
#pragma once

class Tsplashf;
class Tmainf;
class Tbookf;
class Tsearchf;
class Thtmlf;

struct Forms {
    Tsplashf* splashf = nullptr;
    Tmainf* mainf = nullptr;
    Tbookf* bookf = nullptr;
    Tsearchf* searchf = nullptr;
    Thtmlf* htmlf = nullptr;
};
