#include "app/program.h"

#include "app/main.h"
#include "app/skin.h"
#include "app/splash.h"
#include "book/book.h"
#include "html/html.h"
#include "search/search.h"

Program::Program(const content::Catalogue& catalogue, const content::WorkingDir& workdir)
{
    skin::applyIcon(catalogue);
    // The first window made is the main window; the order is the one every window relies on.
    splash_ = std::make_unique<Tsplashf>(app_, catalogue, forms_);
    forms_.splashf = splash_.get();
    main_ = std::make_unique<Tmainf>(app_, catalogue, forms_);
    forms_.mainf = main_.get();
    book_ = std::make_unique<Tbookf>(app_, catalogue, workdir);
    forms_.bookf = book_.get();
    search_ = std::make_unique<Tsearchf>(app_, catalogue, workdir, *book_);
    forms_.searchf = search_.get();
    book_->readHitFrom(&search_->currentHit);
    html_ = std::make_unique<Thtmlf>(app_, catalogue, workdir);
    forms_.htmlf = html_.get();
}

Program::~Program() = default;
