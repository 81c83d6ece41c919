#!/usr/bin/env bash
# Installs the build into a temporary prefix, as root would for everyone, and checks the preset folders as
# ordinary users: the modes of the installed and of a staged (DESTDIR) tree, then, with privileges dropped to two
# temporary user ids (each with a temporary HOME), that one user saves into the User folder, that the other saves
# there too, steps through both presets, and can neither remove nor replace the first one's nor write to Factory.
# Run as another user than root, it checks what one user can and exits with 77 (skipped) for the rest.
#
# Usage: SharedUserFolder.sh <build folder> <datadir relative to the prefix> <InstalledPresetsTests program>
set -euo pipefail

build="$1"
datadir="$2"
program="$3"

work="$(mktemp -d /tmp/dravik-shared-user-folder.XXXXXX)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

expect_mode() {
    local actual
    actual="$(stat -c %a "$2")"
    [ "$actual" = "$1" ] || fail "$2 has mode $actual, not $1"
}

cmake --install "$build" --prefix "$work/prefix" > /dev/null
root="$work/prefix/$datadir/Marrowick/Dravik"
expect_mode 1777 "$root/User"
expect_mode 755 "$root/Factory"
expect_mode 644 "$root/Factory/Default.mwk"
[ "$(stat -c %u "$root/User")" = "$(id -u)" ] || fail "$root/User does not belong to the installing user"

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr > /dev/null
expect_mode 1777 "$work/stage/usr/$datadir/Marrowick/Dravik/User"
expect_mode 755 "$work/stage/usr/$datadir/Marrowick/Dravik/Factory"

cp "$program" "$work/presets-test"
chmod 755 "$work/presets-test"

# Runs the named tests as the given user id (empty: as oneself), with a HOME of that user's own and no display.
run_as() {
    local id="$1" name="$2" other="$3" tests="$4"
    local home="$work/home-$name"
    mkdir -p "$home"
    local command=(env -u DISPLAY -u XAUTHORITY HOME="$home" DRAVIK_PRESET_ROOT="$root"
                   DRAVIK_PRESET_NAME="$name" DRAVIK_OTHER_PRESET_NAME="$other"
                   "$work/presets-test" --gtest_filter="$tests")
    if [ -n "$id" ]; then
        chown "$id:$id" "$home"
        command=(setpriv --reuid="$id" --regid="$id" --clear-groups -- "${command[@]}")
    fi
    echo "== as user ${id:-$(id -u)} ($name): $tests"
    "${command[@]}"
}

# Two user ids that no account on this machine has.
free_ids() {
    local id count=0
    for id in $(seq 60100 60999); do
        if ! getent passwd "$id" > /dev/null && ! getent group "$id" > /dev/null; then
            echo "$id"
            count=$((count + 1))
            [ "$count" = 2 ] && return
        fi
    done
}

if [ "$(id -u)" != 0 ]; then
    run_as "" Other Mine InstalledPresets.SavesIntoTheUserFolder
    run_as "" Mine Other "InstalledPresets.SavesIntoTheUserFolder:InstalledPresets.StepsThroughEveryUsersPresets"
    echo "SKIPPED: not run as root, so this test cannot act as two users: removing or replacing another user's"
    echo "preset and writing into a Factory folder of another owner were not checked."
    exit 77
fi

read -r first second <<< "$(free_ids | tr '\n' ' ')"
if [ -z "${second:-}" ] || ! setpriv --reuid="$first" --regid="$first" --clear-groups -- true; then
    echo "SKIPPED: cannot drop privileges to a temporary user id with setpriv."
    exit 77
fi

run_as "$first" Other Mine InstalledPresets.SavesIntoTheUserFolder
run_as "$second" Mine Other "InstalledPresets.*"
