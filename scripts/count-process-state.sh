#!/usr/bin/env bash
# Counts the program's process-wide state, for following its move into objects.
#   scripts/count-process-state.sh [build-dir] [--list]
# Mutable state is read off the compiled objects of src/ (writable data and zeroed data symbols in
# the kelvora namespace; Qt's meta-object data left out): a symbol inside a function is a
# function-local singleton, any other a file-scope variable. Constant tables (named kSomething) are
# left out: an array of pointers lands in writable data without being state. Hooks and call sites are counted in the
# sources.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
list=no
for arg in "$@"; do
    case "$arg" in
    --list) list=yes ;;
    *) build="$arg" ;;
    esac
done
[ -d "$build/src" ] || { echo "no objects under $build/src: build first" >&2; exit 2; }

symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
find "$build/src" -name '*.o' | sort | while read -r object; do
    source=${object#"$build"/}
    source=${source/CMakeFiles\/*.dir\//}
    nm -C "$object" | awk -v src="${source%.o}" '$2 ~ /^[bBdD]$/ {
        $1 = ""; $2 = ""; sub(/^  /, ""); print src "\t" $0 }'
done | grep -P '\tkelvora::' | grep -v -E 'staticMetaObject|qt_meta|guard variable' |
    sed 's/(anonymous namespace)/{anonymous}/g' | grep -v -P '::k[A-Z][A-Za-z0-9]*$' >"$symbols" || true

# A name after a parameter list lives inside a function.
local_re='\)(\s*const)?::[^:]+$'
fileScope=$(grep -v -P "$local_re" "$symbols" || true)
functionLocal=$(grep -P "$local_re" "$symbols" || true)
count() { [ -n "$1" ] && printf '%s\n' "$1" | wc -l || echo 0; }
files() { [ -n "$1" ] && printf '%s\n' "$1" | cut -f1 | sort -u | wc -l || echo 0; }

echo "mutable file-scope variables: $(count "$fileScope") in $(files "$fileScope") files"
echo "function-local singletons:    $(count "$functionLocal") in $(files "$functionLocal") files"

# A hook is installed by assigning a field of a global holder (directly or through a reference bound
# to it) or by handing an object to a global setter.
holder='(deliveryHooks|patientHooks|mainView|startupQueries)\(\)'
setter='(^|[^.>A-Za-z_])(setDeliveryView|setCommentPrompter|setBackupArchiveChooser|setUiThread|setPrompter|setClock)\('
hooks=$(grep -rnE "$holder\.[A-Za-z_]+ = |& *[A-Za-z_]+ = $holder;|$setter" src --include=*.cpp |
    grep -vE '^[^:]+:[0-9]+:( *//|void |bool )|const auto&' || true)
hooksOutside=$(printf '%s\n' "$hooks" | grep -v '^src/app/' | grep -c . || true)
echo "hooks installed into global slots: $(count "$hooks"), outside src/app: $hooksOutside"
for call in 'currentPrescription()' 'selectedHead()' 'arithmetic()' 'treatmentStatus()' 'mainControls()'; do
    echo "call sites of $call in src: $(grep -rF "$call" src | wc -l)"
done
for reset in resetExitPath 'mainControls().reset' resetHeadState; do
    echo "test resets $reset: $(grep -rF "$reset" tests | wc -l) in $(grep -rlF "$reset" tests | wc -l) files"
done
if [ "$list" = yes ]; then
    echo; echo "## file-scope"; printf '%s\n' "$fileScope"
    echo; echo "## function-local"; printf '%s\n' "$functionLocal"
    echo; echo "## hooks"; printf '%s\n' "$hooks"
fi
