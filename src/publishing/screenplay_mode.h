// Screenplay: the scenes' screenplay text in the chosen typewriter family at 12 pt, after a
// title page, scene headings numbered in the gutter and page numbers at the top right.
#pragma once

#include "publishing/publish_document.h"
#include "publishing/publish_mode.h"
#include "publishing/publisher_settings.h"
#include "publishing/screenplay_scene_pass.h"

class ScreenplayMode : public PublishMode {
public:
    explicit ScreenplayMode(const PublishRequest& request);

    QString cover_reference() const override { return settings_.cover_path; }
    QStringList front_matter(const CoverFragment& cover) override;
    QString body_start(bool content_before_body) override;
    QString chapter_heading(const Chapter&) override { return QString(); }
    SceneTextKind text_kind() const override { return SceneTextKind::Screenplay; }
    QString scene_body(const QString& cleaned) override { return scene_pass_.apply(cleaned); }
    bool separates_scenes() const override { return false; }
    QString empty_body() const override;
    CertificatePage certificate() override;
    QString style_sheet() override;
    QString act_heading(const Act& act) override;
    QString selection_style_sheet() override;

    // The author the certificate names: "written by" in front of the name is dropped.
    static QString certificate_author(const QString& written_by);

private:
    QString title_page() const;
    // With `title_page`, the title page carries no page number.
    QString frame_style_sheet(bool title_page) const;

    const PublishRequest& request_;
    PageSetup page_;
    ScreenplaySettings settings_;
    ScreenplayScenePass scene_pass_;
};
