#pragma once
// TPanel: a container with a bevelled edge and a centred caption; TCoolBar:
// the bar across the top of a window that holds its tool buttons.
#include "kvprev/platform/forms/Control.h"

#define KV_BEVEL_CUTS(X) X(bvNone) X(bvLowered) X(bvRaised) X(bvSpace)
namespace kvplatform {

enum TBevelCut { KV_BEVEL_CUTS(KV_ENUM_IDENT) };

class TPanel : public TControl {
    KV_CLASS(TPanel)
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);

private:
    class View;
    QString FCaption;
    TBevelCut FBevelOuter = bvRaised;
};

// Bands are not modelled: the bar holds its controls directly.
class TCoolBar : public TControl {
    KV_CLASS(TCoolBar)
public:
    explicit TCoolBar(TComponent* AOwner);
};

const TEnumInfo& BevelCutInfo();

}  // namespace kvplatform
