// The writing certificate's record: one line of "key:value;" fields. The head names the kind of
// work, the author and the title; the usage part carries the pasted and deleted word counts, the
// writing time and the totals; the sample part up to 35 sentences drawn at random from the text.
#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <limits>

class Project;

inline constexpr int MAX_CERTIFICATE_SENTENCES = 35;

// A value made safe for a field: "%", ";" and ":" are written as "%25", "%3B" and "%3A", so a name
// or a sentence can neither end its field early nor pose as another field.
QString escape_certificate_value(const QString& value);

// "project:" ("book" or "script") ";user:" author ";title:" title ";", the values escaped.
QString certificate_head(bool book, const QString& author, const QString& title);

// What a certificate reads of the project, taken on the GUI thread in a moment (the texts are
// shared, not copied), so the sentences can be drawn and the code made on another thread.
struct CertificateSource {
    bool tarnished = false;
    QString tarnish_reason;
    QString usage;                 // the usage part, see get_shortened_usage
    QStringList book_texts;        // every scene's current book text (HTML), in reading order
    QStringList screenplay_texts;  // every scene's current screenplay text (HTML), in reading order

    static CertificateSource from_project(const Project& project);
};

// "bpw:", "bdw:", "spw:", "sdw:", "rm:", "bw:" and "sl:" fields: the pasted and deleted words of the
// published scenes' current versions per mode, the writing minutes and the session's totals.
QString get_shortened_usage(const Project& project);

inline constexpr qsizetype UNLIMITED_SAMPLE_BYTES = std::numeric_limits<qsizetype>::max();

// The sentences a sample is drawn from, in reading order: the pieces of the book (or screenplay)
// text that end in ".", "!" or "?" and are long enough, without their marks.
QStringList certificate_sentences(const CertificateSource& source, bool book);

// Up to `count` different sentences in random order, each as "s" + its 1-based position in
// `sentences` + ":" + the sentence + ";", the fields together at most `byte_budget` bytes of UTF-8.
// A drawn sentence too long for what is left is passed over for another; when not even the
// shortest fits, it is cut to the budget, so a text with sentences always gives one unless the
// budget cannot hold a field at all. Empty without sentences.
QString draw_sentence_sample(const QStringList& sentences, QRandomGenerator& random,
                             qsizetype byte_budget = UNLIMITED_SAMPLE_BYTES, int count = MAX_CERTIFICATE_SENTENCES);

// The sample part drawn from the book (or screenplay) text of `source`, as above.
QString extract_random_sentences(const CertificateSource& source, bool book, QRandomGenerator& random,
                                 int count = MAX_CERTIFICATE_SENTENCES);

// The whole record: the head, the usage part and a fresh sample.
QString certificate_content(const QString& head, const CertificateSource& source, bool book, QRandomGenerator& random);
