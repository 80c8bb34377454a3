// A document layout that lays a document out again only when something it depends on has
// changed: a text view lays out anew every document it is handed, and every setting of a font, an
// option or the page size does the same even when the value stays, each shaping every line again.
#pragma once

class QTextDocument;

namespace ui {

// Gives the document that layout; best before anything is in it, as a new layout lays it all out.
void keepLayoutWhenNothingChanges(QTextDocument& document);

}  // namespace ui
