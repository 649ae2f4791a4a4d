// Eases: an action played through a curve of its progress. Each named ease below wraps one timed
// action (a sequence or spawn too); back, elastic and bounce curves pass a little outside 0..1,
// so a scale from 0 eased with back-out dips below 0 before it settles (that is legal).
// Every curve starts exactly at 0 and ends exactly at 1. Reversing an "in" gives the "out" of
// the reversed action and the other way round; "in-out" stays "in-out".
#pragma once
#include "Action.h"

namespace engine {

enum class EaseKind {
    In, Out, InOut,  // progress to the power of the rate
    SineIn, SineOut, SineInOut,
    ExponentialIn, ExponentialOut, ExponentialInOut,
    QuadraticIn, QuadraticOut, QuadraticInOut,
    BackIn, BackOut, BackInOut,
    BounceIn, BounceOut, BounceInOut,
    ElasticIn, ElasticOut, ElasticInOut,  // with a period
};

// The curve itself: progress t (held to 0..1) mapped through `kind`; `parameter` is the rate of
// In/Out/InOut and the period of the elastic curves, unused by the others.
float easeCurve(EaseKind kind, float t, float parameter);

class EaseCurve : public ActionInterval {
public:
    // Builds the named ease class of `kind` (EaseBackIn for BackIn, ...).
    static EaseCurve* create(EaseKind kind, ActionInterval* action, float parameter = 0);
    bool init(EaseKind kind, ActionInterval* action, float parameter);
    ~EaseCurve() override;

    EaseCurve* clone() const override;
    EaseCurve* reverse() const override;
    bool isInstant() const override { return inner_->isInstant(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    EaseKind getKind() const { return kind_; }
    float getParameter() const { return parameter_; }
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    EaseCurve() = default;

private:
    EaseKind kind_ = EaseKind::In;
    float parameter_ = 0;
    ActionInterval* inner_ = nullptr;
};

// Rate: 1 is linear; 2 is quadratic-like. A rate of 0 or less is taken as 1.
class EaseIn : public EaseCurve { public: static EaseIn* create(ActionInterval* action, float rate); };
class EaseOut : public EaseCurve { public: static EaseOut* create(ActionInterval* action, float rate); };
class EaseInOut : public EaseCurve { public: static EaseInOut* create(ActionInterval* action, float rate); };

class EaseSineIn : public EaseCurve { public: static EaseSineIn* create(ActionInterval* action); };
class EaseSineOut : public EaseCurve { public: static EaseSineOut* create(ActionInterval* action); };
class EaseSineInOut : public EaseCurve { public: static EaseSineInOut* create(ActionInterval* action); };

class EaseExponentialIn : public EaseCurve { public: static EaseExponentialIn* create(ActionInterval* action); };
class EaseExponentialOut : public EaseCurve { public: static EaseExponentialOut* create(ActionInterval* action); };
class EaseExponentialInOut : public EaseCurve { public: static EaseExponentialInOut* create(ActionInterval* action); };

class EaseQuadraticIn : public EaseCurve { public: static EaseQuadraticIn* create(ActionInterval* action); };
class EaseQuadraticOut : public EaseCurve { public: static EaseQuadraticOut* create(ActionInterval* action); };
class EaseQuadraticInOut : public EaseCurve { public: static EaseQuadraticInOut* create(ActionInterval* action); };

class EaseBackIn : public EaseCurve { public: static EaseBackIn* create(ActionInterval* action); };
class EaseBackOut : public EaseCurve { public: static EaseBackOut* create(ActionInterval* action); };
class EaseBackInOut : public EaseCurve { public: static EaseBackInOut* create(ActionInterval* action); };

class EaseBounceIn : public EaseCurve { public: static EaseBounceIn* create(ActionInterval* action); };
class EaseBounceOut : public EaseCurve { public: static EaseBounceOut* create(ActionInterval* action); };
class EaseBounceInOut : public EaseCurve { public: static EaseBounceInOut* create(ActionInterval* action); };

// Period as a share of the duration (0.3 is the usual); 0 or less is taken as 0.3.
class EaseElasticIn : public EaseCurve { public: static EaseElasticIn* create(ActionInterval* action, float period = 0.3f); };
class EaseElasticOut : public EaseCurve { public: static EaseElasticOut* create(ActionInterval* action, float period = 0.3f); };
class EaseElasticInOut : public EaseCurve { public: static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f); };

}  // namespace engine
