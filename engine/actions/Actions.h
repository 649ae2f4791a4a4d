// The whole action set in one include: timed and instant actions, their compositions and eases.
// Factories are X::create(...) and return autoreleased actions (null when the arguments make no
// action); run one with node->runAction(action). The game relies on these rules:
//  - a node's running-action count counts an action from the moment it is run, a sequence as
//    one, not its children's actions, and drops an action in the tick it ends;
//  - time carries over from step to step, so chains end exactly when their parts add up to;
//  - instant steps run in the tick the step before them ends, even when one of them stops the
//    node's actions;
//  - actions keep running on hidden nodes, and pause while their node is off the running scene.
#pragma once
#include "Action.h"
#include "ActionsComposite.h"
#include "ActionsEase.h"
#include "ActionsInstant.h"
#include "ActionsInterval.h"
