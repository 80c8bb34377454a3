// The program's five windows, each kept for the whole run once made. Windows reach each other's
// public fields only through these instances; asking for one that is not made yet makes it, and
// every window it needs, in the program's order: splash, main menu, book, search, page.
#pragma once

class Tsplashf;
class Tmainf;
class Tbookf;
class Tsearchf;
class Thtmlf;

class Forms {
public:
    virtual Tsplashf& splashf() = 0;
    virtual Tmainf& mainf() = 0;
    virtual Tbookf& bookf() = 0;
    virtual Tsearchf& searchf() = 0;
    virtual Thtmlf& htmlf() = 0;

protected:
    ~Forms() = default;
};
