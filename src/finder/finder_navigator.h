// Takes the writer to what a Finder row names: the story tree's row in the Writer, a card's scene
// in the Planner, a timeline, an atlas tag or a source. Everything is looked up afresh by id or
// name, so a row whose thing was deleted meanwhile leads nowhere and harms nothing.
#pragma once

#include "model/outline_object.h"

class FinderHost;
class FinderWriterEdits;
class QObject;
struct FinderResult;

class FinderNavigator {
public:
    static constexpr int HIGHLIGHT_DELAY_MS = 50;
    // The longer wait lets a Writer showing more than one scene build its view first.
    static constexpr int WIDE_SCOPE_HIGHLIGHT_DELAY_MS = 260;

    // Delayed highlights run only while `context` lives.
    FinderNavigator(FinderHost& host, FinderWriterEdits& edits, QObject& context)
        : host_(host), edits_(edits), context_(context)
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

    FinderHost& host_;
    FinderWriterEdits& edits_;
    QObject& context_;
};
