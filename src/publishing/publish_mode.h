// One publishing mode's share of a document: its front matter, headings, scene text and CSS.
// The walk through the book, the preview slice and the separators between scenes belong to the
// document builder and are the same for every mode.
#pragma once

#include "publishing/certificate_section.h"
#include "publishing/cover_pages.h"
#include "publishing/publishable_story.h"

#include <QString>
#include <QStringList>

#include <optional>

// Where a mode prints the Front Matter and Back Matter scenes, one a page.
struct ParatextPages {
    QString wrapper_class;
    QString named_page;
};

class PublishMode {
public:
    virtual ~PublishMode() = default;

    // The `cover_path` the document opens with.
    virtual QString cover_reference() const = 0;
    // Title pages and contents, after the cover when there is one.
    virtual QStringList front_matter(const CoverFragment& cover) = 0;
    // None for a mode that prints no paratext.
    virtual std::optional<ParatextPages> paratext_pages() const { return std::nullopt; }

    // The body element's start tag; `content_before_body` tells whether anything prints before it.
    virtual QString body_start(bool content_before_body) = 0;
    virtual QString chapter_heading(const Chapter& chapter) = 0;
    virtual QString scene_title(const Scene&) { return QString(); }
    // Which of a scene's texts the mode prints.
    virtual SceneTextKind text_kind() const { return SceneTextKind::Book; }
    // A scene's text, cleaned and not blank, as printed.
    virtual QString scene_body(const QString& cleaned) = 0;
    // True when scene_body() also puts the text's picture files among the run's pictures
    // (document_pictures.h), as a mode whose passes know where a text holds pictures does; the
    // document does it for the texts of the others.
    virtual bool attaches_scene_pictures() const { return false; }
    // A scene's text, as stored, that the document will print: what it needs may be made ready
    // ahead, on the thread pool, while earlier scenes are printed.
    virtual void foresee(const QString& /*text*/) {}
    // A blank paragraph between two scenes of a chapter, unless the first ends with one.
    virtual bool separates_scenes() const { return true; }
    // What the body holds when no scene printed any text.
    virtual QString empty_body() const { return QString(); }

    virtual CertificatePage certificate() = 0;
    virtual QString style_sheet() = 0;

    // A Quick Publish of the outliner's selection prints its acts, chapters and scenes without
    // front matter: the act's heading, printed when the selection spans acts, and the style
    // sheet of a document that is body pages only.
    virtual QString act_heading(const Act&) { return QString(); }
    virtual QString selection_style_sheet() { return style_sheet(); }
};
