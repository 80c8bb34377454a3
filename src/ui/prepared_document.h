// One RTF document on its way into a text view: its plain text at once, its formatted document
// built a paragraph at a time and laid out as it goes in, whether or not a view shows it yet, so
// that a view can be handed it laid out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextFormat>
#include <QTextOption>

#include "rtf/document.h"

class QObject;
class QTextDocument;

namespace ui {

// What a document needs to be laid out as a view will show it: the view's defaults and the width
// of its page. A document laid out to other settings is laid out again when shown.
struct DocumentLook {
    QFont font;
    QTextOption option;
    qreal margin = 4;
    qreal pageWidth = 0;    // 0: not known yet, nothing is laid out
    int zoomPercent = 100;  // the text's size, of its own
};

class PreparedDocument {
public:
    // `bytes` is the file the document was read from, by which a view finds it again; empty for
    // a document that did not come from one.
    PreparedDocument(rtf::Document source, std::string bytes);

    const std::string& bytes() const { return bytes_; }
    const QString& text() const { return text_; }
    qint64 textLength() const { return text_.size(); }

    // The formatted document, made with `look` and owned by `owner`; null until then.
    QTextDocument* document() const { return document_; }
    bool started() const { return document_ != nullptr; }
    void start(QObject* owner, const DocumentLook& look);

    bool complete() const { return started() && built_ == source_.paragraphs.size(); }
    // How many paragraphs the document must hold to reach that length in positions.
    std::size_t paragraphsReaching(qint64 length) const;
    std::size_t builtParagraphs() const { return built_; }
    // Adds the paragraphs after those already in up to paragraph upTo, in one edit, each laid out.
    void appendParagraphs(std::size_t upTo);
    void appendAll() { appendParagraphs(source_.paragraphs.size()); }

    // The text's size, percent of its own: what is in and what goes in later.
    int zoomPercent() const { return zoomPercent_; }
    void setZoom(int percent);

private:
    rtf::Document source_;
    std::string bytes_;
    QString text_;
    std::vector<QTextBlockFormat> blockFormats_;
    std::vector<QTextCharFormat> charFormats_;
    QTextDocument* document_ = nullptr;
    std::size_t built_ = 0;
    int zoomPercent_ = 100;
    qint64 builtLength_ = 0;  // the document's length in positions
};

}  // namespace ui
