// Quick Publish: the book in the fonts, sizes, colours and alignment of the `ebook` settings,
// chapters running on one after the other under centred headings.
#pragma once

#include "publishing/publish_document.h"
#include "publishing/publish_inserts.h"
#include "publishing/publish_mode.h"
#include "publishing/publisher_settings.h"

class QuickPublishMode : public PublishMode {
public:
    // Pictures of inserts go among `pictures`.
    QuickPublishMode(const PublishRequest& request, const Book& book, RunPictures* pictures);

    QString cover_reference() const override { return settings_.cover_path; }
    QStringList front_matter(const CoverFragment& cover) override;
    std::optional<ParatextPages> paratext_pages() const override;
    QString body_start(bool content_before_body) override;
    QString chapter_heading(const Chapter& chapter) override;
    QString scene_body(const QString& cleaned) override;
    bool attaches_scene_pictures() const override { return pictures_ != nullptr; }
    void foresee(const QString& text) override;
    CertificatePage certificate() override;
    QString style_sheet() override;
    QString act_heading(const Act& act) override;
    QString selection_style_sheet() override;

private:
    // With `front_pages`, the front matter and paratext pages carry no page number.
    QString frame_style_sheet(bool front_pages) const;
    QString title_block() const;
    QString contents() const;
    // The inline style of chapter headings and the contents' heading.
    QString heading_style() const;
    // The inline style of body text set by hand.
    QString body_text_style() const;
    QString paging_rules(bool front_pages) const;

    const PublishRequest& request_;
    const Book& book_;
    RunPictures* pictures_;
    std::optional<InsertRenderer> inserts_;  // none without a project
    PageSetup page_;
    QuickPublishSettings settings_;
};
