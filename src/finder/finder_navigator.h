// Takes the writer to what a Finder row names: the story tree's row in the Writer, a card's scene
// in the Planner, a timeline, an atlas tag or a source. Everything is looked up afresh by id or
// name, so a row whose thing was deleted meanwhile leads nowhere and harms nothing.
#pragma once

#include "model/outline_object.h"

class FinderHost;
class FinderWriterEdits;
class Project;
class QObject;
class StudioContext;
class WriterController;
struct FinderResult;

class FinderNavigator {
public:
    static constexpr int HIGHLIGHT_DELAY_MS = 50;
    // The longer wait lets a Writer showing more than one scene build its view first.
    static constexpr int WIDE_SCOPE_HIGHLIGHT_DELAY_MS = 260;

    // Delayed highlights run only while `lifetime` lives.
    FinderNavigator(StudioContext& context, WriterController& writer, FinderHost& host, FinderWriterEdits& edits,
                    QObject& lifetime)
        : context_(context), writer_(writer), host_(host), edits_(edits), lifetime_(lifetime)
    {
    }

    // Whether the row's thing was found and shown.
    bool _dispatch_navigation(const FinderResult& result);

private:
    bool _go_to_writer_object(const FinderResult& result);
    bool _go_to_card(const FinderResult& result);
    bool _go_to_timeline(const FinderResult& result);
    bool _go_to_atlas(const FinderResult& result);
    // Makes the object's outliner row current, in view and expanded; false without a row.
    bool _select_outliner_row(const OutlineObject& object);
    void _follow_with_highlights(const FinderResult& result);

    Project& _project() const;

    StudioContext& context_;
    WriterController& writer_;
    FinderHost& host_;
    FinderWriterEdits& edits_;
    QObject& lifetime_;
};
