#include "platform/forms/FormTypes.h"

const TEnumInfo& AlignInfo() {
    static const TEnumInfo info("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    return info;
}

const TEnumInfo& AnchorKindInfo() {
    static const TEnumInfo info("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});
    return info;
}

const TEnumInfo& PositionInfo() {
    static const TEnumInfo info("TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                              "poScreenCenter", "poDesktopCenter", "poMainFormCenter",
                                              "poOwnerFormCenter"});
    return info;
}

const TEnumInfo& BorderIconInfo() {
    static const TEnumInfo info("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
    return info;
}

const TEnumInfo& FormBorderStyleInfo() {
    static const TEnumInfo info("TFormBorderStyle",
                                {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    return info;
}

const TEnumInfo& WindowStateInfo() {
    static const TEnumInfo info("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
    return info;
}

const TEnumInfo& FormStyleInfo() {
    static const TEnumInfo info("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});
    return info;
}
