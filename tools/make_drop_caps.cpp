// Draws the built-in drop-cap designs at build time: for each design, the capitals A to Z of a
// shipped font as SVG outlines, "<caps folder>/<slug>/<LETTER>.svg", and a MANIFEST.tsv naming each
// design's font file and its licence. A design whose font is not installed is left out (the
// Designed Book then sets that letter in bold serif) and said so.
// Run from the build: make_drop_caps <resources/fonts folder> <staged fonts/caps folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QTextStream>

namespace {

struct DesignFont {
    const char* slug;
    const char* font;     // under the fonts folder
    const char* licence;  // under the fonts folder
};

// Each design drawn from the shipped family whose letterforms come nearest to it.
const DesignFont DESIGNS[]{
    {"serif", "book/EBGaramond/EBGaramond-Regular.ttf", "book/EBGaramond/OFL.txt"},
    {"sans", "book/Fira Sans/fira-sans.medium.ttf", "book/Fira Sans/OFL.txt"},
    {"blackletter", "book/Junicode/Junicode-Bold.ttf", "book/Junicode/copyright"},
    {"rotunda", "book/Caudex/Caudex-Bold.ttf", "book/Caudex/OFL.txt"},
    {"celtic_knots", "book/Caudex/Caudex-Regular.ttf", "book/Caudex/OFL.txt"},
    {"decorative_script", "book/Cormorant Garamond/CormorantGaramond-SemiBoldItalic.ttf",
     "book/Cormorant Garamond/OFL.txt"},
    {"playful", "book/Nunito Sans/NunitoSans-Bold.ttf", "book/Nunito Sans/OFL.txt"},
    {"quirky_fantasy", "book/Rosario/rosario.bold-italic.ttf", "book/Rosario/OFL.txt"},
    {"geometric", "book/Cabin/cabin.semibold.ttf", "book/Cabin/OFL.txt"},
    {"ornamental_curves", "general/Serif/playfair-display.regular.ttf", "general/Serif/playfair-display.OFL.txt"},
    {"ornamental_dark", "book/Volkorn/Vollkorn-Bold.ttf", "book/Volkorn/OFL.txt"},
    {"ornamental_light", "book/Cormorant Garamond/CormorantGaramond-Regular.ttf", "book/Cormorant Garamond/OFL.txt"},
};

constexpr double PIXEL_SIZE = 200.0;
constexpr double PADDING = 4.0;

QString number(double value) { return QString::number(value, 'f', 1); }

QString path_data(const QPainterPath& path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.type == QPainterPath::MoveToElement) {
            data += QStringLiteral("M%1 %2").arg(number(element.x), number(element.y));
        } else if (element.type == QPainterPath::LineToElement) {
            data += QStringLiteral("L%1 %2").arg(number(element.x), number(element.y));
        } else if (element.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                        .arg(number(element.x), number(element.y), number(second.x), number(second.y), number(end.x),
                             number(end.y));
            i += 2;
        }
    }
    return data;
}

// The letter in a square box around its outline, so that it keeps its proportions at any size.
QString letter_svg(const QRawFont& font, QChar letter)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(letter));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return {};
    const QPainterPath outline = font.pathForGlyph(glyphs.first());
    const QRectF bounds = outline.boundingRect();
    if (bounds.isEmpty())
        return {};
    const double side = std::max(bounds.width(), bounds.height()) + 2 * PADDING;
    const QPointF origin = bounds.center() - QPointF(side / 2, side / 2);
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%1 %2 %3 %3\">"
                          "<path fill=\"#000000\" d=\"%4\"/></svg>\n")
        .arg(number(origin.x()), number(origin.y()), number(side), path_data(outline));
}

bool write_text(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Fonts need the GUI library, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        err << "usage: make_drop_caps <resources/fonts folder> <staged fonts/caps folder>\n";
        return 2;
    }
    const QDir fonts(arguments[1]);
    const QDir caps(arguments[2]);
    QString manifest = QStringLiteral("design\tfont\tfamily\tlicence\n");
    for (const DesignFont& design : DESIGNS) {
        const QString font_path = fonts.filePath(QString::fromUtf8(design.font));
        const QRawFont font(font_path, PIXEL_SIZE);
        if (!font.isValid()) {
            err << "make_drop_caps: " << font_path << " is not installed; the " << design.slug
                << " drop caps are left out\n";
            continue;
        }
        const QString slug = QString::fromLatin1(design.slug);
        if (!caps.mkpath(slug)) {
            err << "make_drop_caps: cannot create " << caps.filePath(slug) << '\n';
            return 1;
        }
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            const QString svg = letter_svg(font, QChar::fromLatin1(letter));
            const QString target = caps.filePath(QStringLiteral("%1/%2.svg").arg(slug, QChar::fromLatin1(letter)));
            if (!svg.isEmpty() && !write_text(target, svg)) {
                err << "make_drop_caps: cannot write " << target << '\n';
                return 1;
            }
        }
        manifest +=
            QStringLiteral("%1\tfonts/%2\t%3\tfonts/%4\n")
                .arg(slug, QString::fromUtf8(design.font), font.familyName(), QString::fromUtf8(design.licence));
    }
    // Written last: the build takes the manifest as the sign that the letters are drawn.
    if (!caps.mkpath(QStringLiteral(".")) || !write_text(caps.filePath(QStringLiteral("MANIFEST.tsv")), manifest)) {
        err << "make_drop_caps: cannot write the manifest\n";
        return 1;
    }
    return 0;
}
