#include "kvprev/platform/forms/FormTypes.h"

namespace kvplatform {

const TEnumInfo& AlignInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TAlign, KV_ALIGN_VALUES);
    return info;
}

const TEnumInfo& AnchorKindInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TAnchorKind, KV_ANCHOR_KINDS);
    return info;
}

const TEnumInfo& PositionInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TPosition, KV_POSITIONS);
    return info;
}

const TEnumInfo& BorderIconInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TBorderIcon, KV_BORDER_ICONS);
    return info;
}

const TEnumInfo& FormBorderStyleInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TFormBorderStyle, KV_FORM_BORDER_STYLES);
    return info;
}

const TEnumInfo& WindowStateInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TWindowState, KV_WINDOW_STATES);
    return info;
}

const TEnumInfo& FormStyleInfo() {
    static const TEnumInfo info = KV_ENUM_INFO(TFormStyle, KV_FORM_STYLES);
    return info;
}

}  // namespace kvplatform
