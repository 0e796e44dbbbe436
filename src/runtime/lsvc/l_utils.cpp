// Program entry: command-line options, creation of the kernel tables, the data
// directory and helper threads.
#include "l_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "l_optional.h"

U8 task_disabled[ntasks] = {};
S64 quit_seconds = 0;
S32 debug_seconds = 0;
S32 opt_fakekey = -1;
S64 opt_sleeper = 1000;
U8 opt_fake_transducer = 0;
U8 opt_nolog = 0;
U8 opt_noadc = 0;
U8 opt_fsync = 0;
U8 opt_nodisclaimer = 0;
U8 opt_notone = 0;

const char *const model_string = "ZANTO7_VOZIR_DI";

namespace {

// Keys of the keypad's state array that "fake_key" may name.
constexpr S64 FAKE_KEY_MAX = 12;

// Host threads need more stack than the board's helper threads get.
constexpr size_t HELPER_STACK = 256 * 1024;

// A number as the options read it: signed decimal, leading blanks and a sign
// allowed, reading stops at the first non-digit, no number reads as 0. Values
// beyond 64 bits are held at the limit rather than wrapping.
S64 s_s64ReadNumber(const char *pcText)
{
    long long value = strtoll(pcText, nullptr, 10);
    return static_cast<S64>(value);
}

// Multiplies without overflow, holding the result at the limits.
S64 s_s64Scale(S64 value, S64 factor)
{
    if (value > LLONG_MAX / factor) {
        return LLONG_MAX;
    }
    if (value < LLONG_MIN / factor) {
        return LLONG_MIN;
    }
    return value * factor;
}

// A time in seconds. A negative time would end the unit at once (or, at the
// limit, overflow the quit timer's arithmetic): it is refused as a bad option.
S64 s_s64ReadSeconds(const char *pcText)
{
    const S64 seconds = s_s64ReadNumber(pcText);
    if (seconds < 0) {
        bail_out("invalid argument %s", pcText);
    }
    return seconds;
}

S32 s_s32Clamp(S64 value)
{
    return static_cast<S32>(std::clamp<S64>(value, INT32_MIN, INT32_MAX));
}

// Applies a comma-separated list of 1-based task numbers; numbers outside
// 1..ntasks are passed over.
void s_vSetTaskFlags(const char *pcList, U8 u8Flag)
{
    const char *pc = pcList;
    while (*pc != '\0') {
        S64 task = s_s64ReadNumber(pc);
        if (task >= 1 && task <= ntasks) {
            task_disabled[task - 1] = u8Flag;
        }
        const char *pcComma = std::strchr(pc, ',');
        if (pcComma == nullptr) {
            break;
        }
        pc = pcComma + 1;
    }
}

enum OPTION_KIND { OPT_FLAG, OPT_NUMBER };

struct OPTION {
    const char *pcWord;
    OPTION_KIND eKind;
    U8 *pu8Switch; // a flag the word sets to 1; nullptr when the word does more
};

// The option words in the order in which they are compared.
constexpr OPTION s_aOptions[] = {
    {"task_flush", OPT_FLAG, nullptr},
    {"task_add", OPT_NUMBER, nullptr},
    {"task_rem", OPT_NUMBER, nullptr},
    {"quit_sec", OPT_NUMBER, nullptr},
    {"fake_key", OPT_NUMBER, nullptr},
    {"debug_sec", OPT_NUMBER, nullptr},
    {"sleeper", OPT_NUMBER, nullptr},
    {"fake_transducer", OPT_FLAG, &opt_fake_transducer},
    {"no_log", OPT_FLAG, &opt_nolog},
    {"no_adc", OPT_FLAG, &opt_noadc},
    {"fsync", OPT_FLAG, &opt_fsync},
    {"nodisclaimer", OPT_FLAG, &opt_nodisclaimer},
    {"notone", OPT_FLAG, &opt_notone},
};

void s_vApply(const OPTION &option, const char *pcArg)
{
    if (option.pu8Switch != nullptr) {
        *option.pu8Switch = 1;
        return;
    }
    const char *pcWord = option.pcWord;
    if (std::strcmp(pcWord, "task_flush") == 0) {
        std::fill(std::begin(task_disabled), std::end(task_disabled), 1);
    } else if (std::strcmp(pcWord, "task_add") == 0) {
        s_vSetTaskFlags(pcArg, 0);
    } else if (std::strcmp(pcWord, "task_rem") == 0) {
        s_vSetTaskFlags(pcArg, 1);
    } else if (std::strcmp(pcWord, "quit_sec") == 0) {
        quit_seconds = s_s64Scale(s_s64ReadSeconds(pcArg), 1000);
    } else if (std::strcmp(pcWord, "fake_key") == 0) {
        S64 key = s_s64ReadNumber(pcArg);
        // The key index selects an entry of a 13-entry array: anything else
        // is refused rather than written out of bounds.
        if (key < 0 || key > FAKE_KEY_MAX) {
            bail_out("invalid argument %s", pcArg);
        }
        opt_fakekey = static_cast<S32>(key);
    } else if (std::strcmp(pcWord, "debug_sec") == 0) {
        debug_seconds = s_s32Clamp(s_s64ReadSeconds(pcArg));
    } else if (std::strcmp(pcWord, "sleeper") == 0) {
        opt_sleeper = s_s64Scale(s_s64ReadNumber(pcArg), 1000);
    }
}

std::once_flag s_pathOnce;
std::string s_path;

void s_vReadPath()
{
    const char *pcEnv = std::getenv("CORVEL_CWD");
    s_path = (pcEnv != nullptr && pcEnv[0] != '\0') ? pcEnv : "/usr/corvel";
    while (!s_path.empty() && s_path.back() == '/') {
        s_path.pop_back();
    }
}

} // namespace

void bail_out(const char *format, ...)
{
    char acText[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(acText, sizeof acText, format, ap);
    va_end(ap);
    lm_log_always("%s", acText);
    lm_exit(__FILE__, __LINE__, 1);
}

void L_UTILS_vParseOptions(int argc, char **argv)
{
    signal(SIGPIPE, SIG_IGN);
    log_me("%s start", model_string);
    for (int i = 1; i < argc; ++i) {
        const char *pcWord = argv[i];
        const OPTION *pOption = nullptr;
        for (const OPTION &option : s_aOptions) {
            if (std::strcmp(pcWord, option.pcWord) == 0) {
                pOption = &option;
                break;
            }
        }
        if (pOption == nullptr) {
            bail_out("invalid argument %s", pcWord);
        }
        const char *pcArg = nullptr;
        if (pOption->eKind == OPT_NUMBER) {
            if (i + 1 >= argc) {
                bail_out("specifier required for argument %s", pcWord);
            }
            pcArg = argv[++i];
        }
        s_vApply(*pOption, pcArg);
    }
}

void L_UTILS_vInitKernel()
{
    MUTEX_Init();
    SEMA_Init();
    L_OPTIONAL_bMemInit();
    TIMER_Init();
    L_OPTIONAL_bMboxInit();
    L_OPTIONAL_bQueueInit();
    TASK_Init();
}

const char *L_UTILS_cpGetPathnamePtr()
{
    std::call_once(s_pathOnce, s_vReadPath);
    return s_path.c_str();
}

pthread_t L_UTILS_threadCreateSimpleThread(const char *name, void *(*function)(void *), void *argument)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    int result = pthread_attr_setstacksize(&attr, HELPER_STACK);
    if (result != 0) {
        log_me("pthread_attr_setstack result = %d, %d, %s", result, result, strerror(result));
        pthread_attr_destroy(&attr);
        return 0;
    }
    pthread_t thread = 0;
    result = pthread_create(&thread, &attr, function, argument);
    pthread_attr_destroy(&attr);
    if (result != 0) {
        log_me("pthread_create result = %d, %d, %s", result, result, strerror(result));
        return 0;
    }
    pthread_setname_np(thread, name);
    log_me("pthread_create (%s): %lu", name, static_cast<unsigned long>(thread));
    return thread;
}
