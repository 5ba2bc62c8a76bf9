// One macro that passes its argument through, and one compile-time constant.
#define LOCAL_HELPER(x) (x)
constexpr int LOCAL_COUNT = 2;
