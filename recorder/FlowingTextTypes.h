#pragma once
// Types of the flowing-text operations: the line fitter's options and the
// kinsoku rule sets, with their character tables.
#include "kvprev/platform/component/StringList.h"
#include "kvprev/platform/component/TypeInfo.h"
#include "kvprev/recorder/TextUtils.h"

#include <QChar>

#include <array>

// Which characters may not end or begin a line.
enum TKinsokuRule {
    krTables,    // the two fixed tables below
    krJisX4051,  // the tables and the further classes of the Japanese line-breaking standard
};
const kvplatform::TEnumInfo& TKinsokuRuleInfo();

// Opening brackets: may not end a line.
extern const std::array<char16_t, 8> KinsokuTailChars;
// Closing brackets and punctuation: may not begin a line.
extern const std::array<char16_t, 14> KinsokuHeadChars;

bool IsKinsokuTailChar(QChar c, TKinsokuRule rule);
bool IsKinsokuHeadChar(QChar c, TKinsokuRule rule);
