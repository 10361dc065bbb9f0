#pragma once
// Translated texts for the parts that keep their texts as std::string. Mark
// the source with QT_TRANSLATE_NOOP(context, text) so the translation tools
// find it.
#include <QtGlobal>

#include <string>

// The translation of `source` in `context`, %1 filled with `argument`, as UTF-8.
std::string TranslatedText(const char *context, const char *source, const std::string &argument = {});
