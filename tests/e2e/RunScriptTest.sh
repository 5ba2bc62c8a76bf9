#!/usr/bin/env bash
# Usage: RunScriptTest.sh <scripts folder> <build folder> <signal>...
# scripts/run on a device laid out from the built tree, headless, ended from
# outside by each signal (as a service manager, a CI job's timeout or a
# closed terminal ends it) once the console is up: the script ends, and no
# program of the device (the console, the update manager, the course
# players, the simulator) is left running. Whatever is left is named, then
# killed, and the test fails.
set -uo pipefail

scripts="$1"
build="$2"
shift 2
scratch="$(mktemp -d)"
root="$scratch/device"
failed=0

# The programs of the device at $root: those whose file is in it (the course
# players among them), those started with its root in their environment, and
# the simulator serving it.
device_programs() {
    local entry pid
    for entry in /proc/[0-9]*; do
        pid="${entry#/proc/}"
        [ "$pid" != $$ ] || continue
        if [[ "$(readlink "$entry/exe" 2>/dev/null)" == "$root/"* ]] ||
            { tr '\0' '\n' <"$entry/environ"; } 2>/dev/null | grep -qxF "VELMORA_DEVICE_ROOT=$root" ||
            { tr '\0' '\n' <"$entry/cmdline"; } 2>/dev/null | grep -qxF "$root"; then
            # A process that has ended but is not yet waited for is no program.
            [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" = Z ] || echo "$pid"
        fi
    done
}

# The console's record in the device root (its process registers itself).
console_up() {
    local record
    for record in "$root/.system/pids/"*; do
        [ -f "$record" ] || continue
        case "$(cat "/proc/${record##*/}/comm" 2>/dev/null)" in RQ773*) return 0 ;; esac
    done
    return 1
}

for signal in "$@"; do
    rm -rf "$root"
    log="$scratch/run-$signal.log"
    # Started from a shell of its own, so that the signal reaches the script
    # alone, as a service manager sends it.
    VELMORA_RUN_BUILT="$build" VELMORA_DISPLAY=headless "$scripts/run" --device-root "$root" >"$log" 2>&1 &
    run=$!
    for _ in $(seq 1200); do
        console_up && break
        sleep 0.1
    done
    if ! console_up; then
        echo "SIG$signal: the console did not come up; scripts/run said:"
        cat "$log"
        failed=1
    fi
    kill "-$signal" "$run"
    for _ in $(seq 600); do
        kill -0 "$run" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$run" 2>/dev/null; then
        echo "SIG$signal: scripts/run did not end within 60 s"
        kill -KILL "$run"
        failed=1
    fi
    wait "$run"
    left="$(device_programs)"
    if [ -n "$left" ]; then
        echo "SIG$signal: scripts/run ended and left these programs of the device running:"
        for pid in $left; do echo "  $pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)"; done
        kill -KILL $left 2>/dev/null
        failed=1
    fi
    echo "SIG$signal: the end of what scripts/run said:"
    tail -n 15 "$log"
done
rm -rf "$scratch"
exit "$failed"
