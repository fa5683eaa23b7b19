// FL_FOR_EACH(M, a, b, c) expands to M(a) M(b) M(c); up to 64 arguments, none allowed.
#pragma once

#define FL_PARENS ()
#define FL_EXPAND(...) FL_EXPAND4(FL_EXPAND4(FL_EXPAND4(FL_EXPAND4(__VA_ARGS__))))
#define FL_EXPAND4(...) FL_EXPAND3(FL_EXPAND3(FL_EXPAND3(FL_EXPAND3(__VA_ARGS__))))
#define FL_EXPAND3(...) FL_EXPAND2(FL_EXPAND2(FL_EXPAND2(FL_EXPAND2(__VA_ARGS__))))
#define FL_EXPAND2(...) FL_EXPAND1(FL_EXPAND1(FL_EXPAND1(FL_EXPAND1(__VA_ARGS__))))
#define FL_EXPAND1(...) __VA_ARGS__

#define FL_FOR_EACH(macro, ...) __VA_OPT__(FL_EXPAND(FL_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define FL_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(FL_FOR_EACH_AGAIN FL_PARENS(macro, __VA_ARGS__))
#define FL_FOR_EACH_AGAIN() FL_FOR_EACH_HELPER
