// The book plan: every physical page of a designed book decided before anything is assembled,
// from the files a Designed Book run left in its compile directory: which designer page
// template each page uses, verso or recto, which content PDF page fills it, which book, act,
// chapter or scene it belongs to, and its printed number. Written as "book_plan.csv".
// Reads files only, so it runs on the Designed Book worker thread and as a command.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

inline const QString BOOK_PLAN_FILE_NAME = QStringLiteral("book_plan.csv");

// The page count of a PDF file through the PDF page library. Throws when the file cannot be read
// or is no PDF.
int count_pdf_pages(const QString& path);

// Plans the book of the staged project at `staged_project`: exactly that file, whatever other
// project files lie in the compile directory, so a copy left behind by an earlier run can never
// build the wrong book. Reads "master_settings.json", "user_settings.json" and, when present,
// "frames.json" and the content PDFs from `compile_dir`, writes `output_file` and returns its row
// count. With `run_pdfs`, the content PDFs a run wrote, no other content PDF is taken: a file of
// an expected name that an earlier run left behind would put text the writer has since removed
// into the book. Without, every content PDF in the folder counts (a folder planned as it
// stands). Throws on a missing source, an unknown book or a missing master item, and with
// `strict` on any validation problem (then nothing is written).
int build_plan(const QString& compile_dir, const QString& staged_project, const QString& output_file,
               bool strict = false, const std::optional<QStringList>& run_pdfs = std::nullopt);

// The project a run staged into `compile_dir`: among its staged copies ("<stem>.staged<ext>",
// made when the folder is the project's own), else among its ".tvl" files, the ones holding the
// book of "master_settings.json", and of those the one written last, as each run stages its
// copy before it writes anything else. Throws when none holds that book.
QString staged_project_in(const QString& compile_dir);

// The command line: `book_plan [compile directory] [output file] [--strict] [--project <file>]`,
// by default "publish_directory" and "book_plan.csv". Without --project, the project the run
// staged there is planned (staged_project_in). Returns the exit status: 0; 1 with "Error: …" on
// standard error when planning fails; 2 for an unknown option.
int run_book_plan_command(const QStringList& arguments);
