// The Word export of the Quick Publish book: title page, contents, front paratext, the chapters
// of the body acts with their publishable scenes, and back paratext, as a Word document in the
// export's typography. Built from a run's copies only, so it runs off the GUI thread.
#pragma once

#include "model/project.h"
#include "platform/docx_writer.h"
#include "publishing/docx_typography.h"
#include "publishing/publisher_settings.h"

#include <memory>

struct DocxBook {
    std::shared_ptr<const Project> project;  // the Sources that inserts draw from; may be none
    std::shared_ptr<const Book> book;        // the active book; none writes a document without story
    PageSetup page;
    QuickPublishSettings settings;
    DocxTypography typography;
};

class InsertRenderer;

// A scene's stored book text prepared for Word: its body, styled boxes as indented blocks, the
// editor's typography removed, inserts drawn (none without `inserts`), frame, page and insert
// tokens dropped, first-line indents set; empty when it holds nothing. A pass that fails is
// logged and the text goes on without it.
QString _docx_scene_body(const QString& raw_html, const DocxTypography& typography, InsertRenderer* inserts);

// Every inline styled box as up to three indented blocks: the upper line in bold, the message
// with its line breaks, and the lower line set right; an empty line has no block.
QString _inline_boxes_docx(const QString& html);

// The whole document, ready to be saved.
DocxDocument _build_docx(const DocxBook& book);
