// SharedRecord: a large JSON record that copies of a project share until one side changes it. A
// save takes its snapshot of the Sources folders and the designer pages, megabytes of image text,
// without copying them on the GUI thread, and its worker reads them while the window goes on.
#pragma once

#include "platform/json.h"

#include <map>
#include <memory>
#include <string>

class SharedRecord {
public:
    explicit SharedRecord(ordered_json value = ordered_json::object())
        : value_(std::make_shared<ordered_json>(std::move(value)))
    {
    }

    // A record read or made replaces this side's; a copy keeps the one it shares.
    SharedRecord& operator=(ordered_json value)
    {
        value_ = std::make_shared<ordered_json>(std::move(value));
        return *this;
    }

    const ordered_json& read() const { return *value_; }

    // The record for a change. While a copy shares it, this side first takes one of its own, so
    // references taken earlier may point into the copy's: take them afresh for every change.
    ordered_json& edit()
    {
        // Only the GUI thread makes copies, so a count of one cannot rise while it is changed.
        if (value_.use_count() > 1)
            value_ = std::make_shared<ordered_json>(*value_);
        return *value_;
    }

    // The record for a holder that no longer needs it, moved when no copy shares it.
    ordered_json take() &&
    {
        if (value_.use_count() > 1)
            return *value_;
        return std::move(*value_);
    }

    // The storage itself, for a reader that must keep it alive on another thread.
    std::shared_ptr<const ordered_json> share() const { return value_; }

private:
    std::shared_ptr<ordered_json> value_;
};

// Records a save writes beside a project dictionary rather than in it, by their keys.
using RecordsAside = std::map<std::string, std::shared_ptr<const ordered_json>>;
