// Styled Book: the book dressed by one publishing style, with chapter and scene titles as the
// style's headings, a table of contents of acts, chapters and scenes, page colour, and mirrored
// margins on facing pages when asked for.
#pragma once

#include "model/style_lookup.h"
#include "publishing/publish_document.h"
#include "publishing/publish_inserts.h"
#include "publishing/publish_mode.h"
#include "publishing/publisher_settings.h"
#include "publishing/scene_body_chain.h"

class StyledBookMode : public PublishMode {
public:
    // Pictures of inserts go among `pictures`.
    StyledBookMode(const PublishRequest& request, const Book& book, RunPictures* pictures);

    QString cover_reference() const override { return settings_.cover_path; }
    QStringList front_matter(const CoverFragment& cover) override;
    std::optional<ParatextPages> paratext_pages() const override;
    QString body_start(bool content_before_body) override;
    QString chapter_heading(const Chapter& chapter) override;
    QString scene_title(const Scene& scene) override;
    QString scene_body(const QString& cleaned) override;
    bool attaches_scene_pictures() const override { return pictures_ != nullptr; }
    void foresee(const QString& text) override;
    CertificatePage certificate() override;
    QString style_sheet() override;

private:
    QString contents() const;
    // The act's lists; `chapters_listed` counts the chapters listed so far in the book.
    QString contents_lists(const Act& act, int& chapters_listed) const;
    QString page_rules() const;
    QString paging_rules() const;
    QString style_rules() const;

    const PublishRequest& request_;
    const Book& book_;
    RunPictures* pictures_;
    std::optional<InsertRenderer> inserts_;  // none without a project
    PageSetup page_;
    StyledBookSettings settings_;
    Style style_;
    StyledBookContent content_;
    QString primary_font_;
    int primary_size_px_ = 12;
    QString primary_colour_;
    bool content_before_body_ = false;
    bool chapter_titled_ = false;
};
