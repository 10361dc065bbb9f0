/*
 * Recognises which of the tool's fixed sentences a line was made from and puts the line together
 * again in the window's language. Each sentence from RouteToolText.h becomes a pattern once, with
 * a capture for every placeholder. A line is matched against all of them, the closest match is
 * looked up under the "RouteTool" context, and the captured words are filled into the translation.
 * When a sentence ends in a placeholder, its last words go through the same steps first, so a
 * refusal wrapped in another is translated in both parts.
 */
#include "routes/ToolText.h"

#include "platform/RouteToolText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

// The tool's sentences once more, for the translation tools to find; the
// translations test holds them to RouteToolText.h.
[[maybe_unused]] constexpr const char *kForTranslation[] = {
    QT_TRANSLATE_NOOP("RouteTool", "The route addition failed: %1"),
    QT_TRANSLATE_NOOP("RouteTool", "The route deletion failed: %1"),
    QT_TRANSLATE_NOOP("RouteTool", "The route deletion failed: %1 Part of the deletion could not be undone."),
    QT_TRANSLATE_NOOP("RouteTool", "The route change failed: %1"),
    QT_TRANSLATE_NOOP("RouteTool", "The stored routes could not be restored: %1"),
    QT_TRANSLATE_NOOP("RouteTool", "The stored route %1 could not be restored: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "The stored line %1 of %2 could not be read: %3"),
    QT_TRANSLATE_NOOP("RouteTool", "The routes could not be listed: %1"),
    QT_TRANSLATE_NOOP("RouteTool", "The stored routes could not be listed: %1"),
    QT_TRANSLATE_NOOP("RouteTool", "No such route."),
    QT_TRANSLATE_NOOP("RouteTool", "No interface %1."),
    QT_TRANSLATE_NOOP("RouteTool", "The network mask %1 is not contiguous."),
    QT_TRANSLATE_NOOP("RouteTool", "The specified mask parameter is invalid. (Destination & Mask) != Destination."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing network mask after MASK."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad network mask: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing destination. %1"),
    QT_TRANSLATE_NOOP("RouteTool", "Bad destination address: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad gateway address: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing metric after METRIC."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad metric: \"%1\" (1 to 9999)."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad metric: \"%1\" (0 to 4294967295)."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing interface index after IF."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing interface after IF."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad interface index: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad interface name: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing MASK after the destination. %1"),
    QT_TRANSLATE_NOOP("RouteTool", "Missing gateway. %1"),
    QT_TRANSLATE_NOOP("RouteTool", "Unexpected argument: \"%1\". %2"),
    QT_TRANSLATE_NOOP("RouteTool", "Unknown command: \"%1\". %2"),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot find the route tool's own path."),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot run %1: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "pkexec ended by a signal."),
    QT_TRANSLATE_NOOP("RouteTool", "The authentication was dismissed."),
    QT_TRANSLATE_NOOP("RouteTool", "Not authorised to change routes."),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot read %1: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot open %1: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot create %1: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot lock %1: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "Cannot write %1: %2"),
    QT_TRANSLATE_NOOP("RouteTool", "%1 is not a directory; the store is not used."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 is not a regular file; the store is not used."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 belongs to user %2, not to root; the store is not used."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 belongs to user %2, not to root or user %3; the store is not used."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 is writable by group or others; the store is not used."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 is a symbolic link; the store is not used."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 is held by another process; gave up after %2 seconds."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad destination prefix: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "The gateway %1 is not an address of the destination's family."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad source address: \"%1\"."),
    QT_TRANSLATE_NOOP("RouteTool", "The source %1 is not an address of the destination's family."),
    QT_TRANSLATE_NOOP("RouteTool", "An on-link route needs an interface."),
    QT_TRANSLATE_NOOP("RouteTool", "The link-local gateway %1 needs an interface."),
    QT_TRANSLATE_NOOP("RouteTool", "A route of type %1 takes no gateway; write %2 in its place."),
    QT_TRANSLATE_NOOP("RouteTool", "A route of type %1 takes no gateway."),
    QT_TRANSLATE_NOOP("RouteTool", "A route of type %1 takes no interface."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad table: \"%1\" (1 to 4294967295, or a name from rt_tables)."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad route type: \"%1\" (unicast, blackhole, unreachable, prohibit or throw)."),
    QT_TRANSLATE_NOOP("RouteTool", "Bad protocol: \"%1\" (0 to 255, or a name from rt_protos)."),
    QT_TRANSLATE_NOOP("RouteTool", "Missing value after %1."),
    QT_TRANSLATE_NOOP("RouteTool", "%1 is given twice."),
    QT_TRANSLATE_NOOP("RouteTool", "Unknown word: \"%1\"."),
};

struct Sentence {
    // Points at the English text in the sentence tables and serves as the key for the translation
    // lookup, so it has to stay exactly as written there.
    const char *source;
    QRegularExpression match;
    qsizetype fixedLength = 0; // the more of it is fixed, the surer its match
    bool tailIsASentence = false;
};

// Builds one pattern per sentence by escaping the fixed text and putting a capture where each
// placeholder stood. "Cannot open %1: %2" becomes a pattern that captures the path and the reason,
// in that order.
std::vector<Sentence> Sentences()
{
    // One digit after the percent sign, so a placeholder is always two characters long; the fixed
    // length below relies on that.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    std::vector<Sentence> sentences;
    std::vector<const char *> sources(routetext::Sentences.begin(), routetext::Sentences.end());
    sources.insert(sources.end(), routetext::PrefixFormSentences.begin(), routetext::PrefixFormSentences.end());
    for (const char *source : sources) {
        const QString text = QString::fromUtf8(source);
        Sentence sentence{source, {}, 0, false};
        QString pattern;
        // The end of the last placeholder handled: the fixed text between it and the next one is
        // still to be copied.
        qsizetype at = 0;
        for (const QRegularExpressionMatch &found : placeholder.globalMatch(text)) {
            pattern += QRegularExpression::escape(text.mid(at, found.capturedStart() - at)) + QStringLiteral("(.*)");
            at = found.capturedEnd();
        }
        // "Cannot open %1: %2" has 18 characters and two placeholders, so its fixed length is 18 -
        // 4 = 14.
        sentence.fixedLength = text.size() - text.count(placeholder) * 2;
        // True when the last placeholder closes the text. "Missing destination. %1" qualifies; "No
        // interface %1." does not, because of its full stop, and neither does a sentence without
        // placeholders.
        sentence.tailIsASentence = at > 0 && at == text.size();
        pattern += QRegularExpression::escape(text.mid(at));
        // Anchored at both ends, so a sentence that is merely part of a line does not match.
        sentence.match.setPattern(QRegularExpression::anchoredPattern(pattern));
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

QString Translated(const QString &line, int depth)
{
    // Built on the first call and kept, so the patterns are not made again for each line or each
    // nested part.
    static const std::vector<Sentence> sentences = Sentences();
    const Sentence *best = nullptr;
    QRegularExpressionMatch bestMatch;
    for (const Sentence &sentence : sentences) {
        QRegularExpressionMatch found = sentence.match.match(line);
        // A line can fit several sentences, and the one with the most fixed text wins. A failed
        // deletion that could not be undone fits both "The route deletion failed: %1", with 27
        // fixed characters, and the form with the closing remark, with 69; the second is taken. On
        // equal lengths the earlier one stays.
        if (found.hasMatch() && (!best || sentence.fixedLength > best->fixedLength)) {
            best = &sentence;
            bestMatch = found;
        }
    }
    if (!best)
        return line;
    // The first captured text is the whole line; dropping it leaves one entry per placeholder.
    QStringList words = bestMatch.capturedTexts().mid(1);
    // In "The route addition failed: No interface eth5." the captured tail is itself a sentence
    // and is translated before it is filled in. A tail that fits no sentence, such as the kernel's
    // own words, comes back unchanged. The depth limit stops the nesting after four steps below
    // the first. A closing placeholder guarantees that there is a last word.
    if (best->tailIsASentence && depth < 4)
        words.back() = Translated(words.back(), depth + 1);
    // Without a translation for the sentence, Qt gives back the English source, so the line then
    // reads as the tool wrote it.
    const QString text = QCoreApplication::translate("RouteTool", best->source);
    switch (words.size()) {
    case 0:
        return text;
    case 1:
        return text.arg(words[0]);
    case 2:
        // The words go in with one call, not chained ones, so a "%1" inside a captured path is not
        // taken for a placeholder. The numbers decide the places, so a translation may reorder
        // them.
        return text.arg(words[0], words[1]);
    default:
        return text.arg(words[0], words[1], words[2]);
    }
}

} // namespace

std::string TranslatedToolLine(const std::string &line)
{
    return Translated(QString::fromStdString(line), 0).toStdString();
}
