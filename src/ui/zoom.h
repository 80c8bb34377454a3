// The reader's text size in a view: steps from the book's own size to three times it, the keys and
// the wheel that change it, and the one place that sets a document's fonts to a size. The size is
// real font sizes, so the text reflows in its view and stays sharp.
#pragma once

#include <optional>

#include <QFont>
#include <QTextCharFormat>
#include <Qt>

class QKeyEvent;
class QTextDocument;
class QWheelEvent;

namespace ui {

enum class ZoomStep { In, Out, Reset };

// Percent of the book's own size, one of kZoomSteps.
class Zoom {
public:
    static constexpr int kSteps[] = {100, 110, 125, 150, 175, 200, 250, 300};

    int percent() const { return percent_; }
    // The next step that way; false when it is at the end already (or at 100 % for a reset).
    bool apply(ZoomStep step);

private:
    int percent_ = 100;
};

// Ctrl with plus, =, minus or 0 (the top row's or the keypad's, the Arabic-Indic zero too); Shift
// may be held, as plus needs it on most layouts.
std::optional<ZoomStep> zoomStepForKey(int key, Qt::KeyboardModifiers modifiers);
std::optional<ZoomStep> zoomStepForWheel(const QWheelEvent& event);

// Sets every font of the document to percent of its own size: the text's explicit sizes, the
// paragraph ends' and the default font. Each format keeps its own size beside the zoomed one, so
// zooming again, or back to 100, starts from the document's own sizes; text that comes in later
// counts as being at its own size until this is called again.
void zoomDocument(QTextDocument& document, int percent);
// A character format at percent of its own size, for text about to go into a zoomed document.
QTextCharFormat zoomedFormat(QTextCharFormat format, int percent);
// The document's default font at its own size.
QFont unzoomedDefaultFont(const QTextDocument& document);

}  // namespace ui
