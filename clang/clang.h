// The coach-language layer in one include: the message tree, its builder
// and the parser.
#ifndef CLANG_CLANG_H
#define CLANG_CLANG_H

#include "clang/action.h"
#include "clang/builder.h"
#include "clang/cond.h"
#include "clang/msg.h"
#include "clang/parser.h"
#include "clang/region.h"
#include "clang/rule.h"
#include "clang/types.h"
#include "clang/util.h"

#endif
