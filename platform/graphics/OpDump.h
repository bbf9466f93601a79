#pragma once
// A readable line per operation ("Rectangle 100,50,300,150"), for tests and
// for looking at what a picture holds.
#include "kvprev/platform/graphics/DrawOps.h"

#include <QString>
#include <QStringList>

namespace kvplatform {

class MetafileData;

QString DescribeOp(const DrawOp& op);
QStringList DumpPicture(const MetafileData& picture);
// The same with the records of played pictures after each, indented.
QStringList DumpPictureDeep(const MetafileData& picture, int depth = 0);

}  // namespace kvplatform
