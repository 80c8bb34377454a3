// What assistive technology sees of a page in the web view: a document whose children follow the
// page's structure in reading order, headings, paragraphs with their links, and tables of rows
// and cells, each link pressable; and the page's whole text, as a text view's.
#pragma once

class QAccessibleInterface;

namespace ui {

class WebView;

// Makes Qt's accessibility layer describe every WebView so; safe to call often.
void describePagesToAssistiveTechnology();

// Tells assistive technology that the keys moved onto the link at that document position.
void announceLinkFocus(WebView& view, int position);

}  // namespace ui
