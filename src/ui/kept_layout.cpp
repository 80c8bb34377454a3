#include "ui/kept_layout.h"

#include <QTextDocument>
// The one private Qt header of the program: the public layout cannot be told to keep its lines.
#include <private/qtextdocumentlayout_p.h>

namespace ui {

namespace {

// Qt's document layout, which also keeps its lines when told to lay the document out again
// exactly as it stands. A text view handed a document lays it out anew at its width, and every
// font, size or page setting does the same even when it changes nothing; each of those would
// shape every line again, which for Arabic is most of what showing a section costs.
class KeptLayout : public QTextDocumentLayout {
public:
    explicit KeptLayout(QTextDocument* document) : QTextDocumentLayout(document) {}

protected:
    void documentChanged(int from, int oldLength, int length) override
    {
        const Settings now = settings();
        const bool wholeAgain = from == 0 && oldLength == 0 && length == now.length;
        if (wholeAgain && laidOut_ == now)
            return;
        laidOut_ = now;
        QTextDocumentLayout::documentChanged(from, oldLength, length);
    }

private:
    // Everything a layout of the whole document depends on beside the text and its formats.
    struct Settings {
        int length = -1;
        QSizeF pageSize;
        QFont font;
        qreal margin = 0;
        Qt::Alignment alignment;
        QTextOption::WrapMode wrap = QTextOption::WordWrap;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QTextOption::Flags flags;
        qreal tabStop = 0;
        bool designMetrics = false;
        bool operator==(const Settings&) const = default;
    };
    Settings settings() const
    {
        const QTextDocument* doc = document();
        const QTextOption option = doc->defaultTextOption();
        return {doc->characterCount(),    doc->pageSize(),          doc->defaultFont(),     doc->documentMargin(),
                option.alignment(),       option.wrapMode(),        option.textDirection(), option.flags(),
                option.tabStopDistance(), option.useDesignMetrics()};
    }
    Settings laidOut_;
};

}  // namespace

void keepLayoutWhenNothingChanges(QTextDocument& document)
{
    document.setDocumentLayout(new KeptLayout(&document));
}

}  // namespace ui
