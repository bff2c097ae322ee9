// The window's commands that drive the Publisher from anywhere: Quick Publish (the tool palette's
// button and Ctrl+P) and File > Export > Word Document. `publisher` is none while the tab is
// not built yet.
#pragma once

class PublisherWidget;
class PublisherWindow;

// Publishes the outliner's selection (or the active book) as a book, or as a screenplay while the
// Writer is in Script mode.
void quick_publish(PublisherWindow& window, PublisherWidget* publisher);
// Exports the Quick Publish book as a Word document.
void export_word_document(PublisherWindow& window, PublisherWidget* publisher);
