#!/usr/bin/env bash
# The bash completion of kalvinor-cli against the built program:
#   bash completion_test.sh COMPLETION_SCRIPT KALVINOR_CLI
set -uo pipefail
. "$1"
cli=$2
failures=0

# expect "WORDS..." "EXPECTED REPLIES" (sorted, space-separated; the last word is completed)
expect() {
    local line=$1 expected=$2
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$cli
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kalvinor_cli
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line' -> '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

# expect_has "WORDS..." "REPLIES...": each of the replies is offered (others may be too)
expect_has() {
    local line=$1 word
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$cli
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _kalvinor_cli
    for word in $2; do
        if ! printf '%s\n' "${COMPREPLY[@]}" | grep -qx -- "$word"; then
            echo "FAIL: '$line' does not offer '$word' (offers: ${COMPREPLY[*]})"
            failures=$((failures + 1))
        fi
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/items.txt" "$work/index.htm"

expect_has "kalvinor-cli " "check help html import init pack report"
expect "kalvinor-cli i" "import init"
expect_has "kalvinor-cli --program-dir /tmp h" "help html"
expect "kalvinor-cli --" "--help --program-dir --version"
expect "kalvinor-cli html " "all group subgroup"
expect "kalvinor-cli html all --" "--help --output --program-dir --yes"
expect "kalvinor-cli html -o $work/in" "$work/index.htm"
expect_has "kalvinor-cli import --" "--append --clear --help --program-dir --replace"
expect "kalvinor-cli import 10001 $work/it" "$work/items.txt"
expect "kalvinor-cli report --" "--help --pdf --program-dir"
expect "kalvinor-cli report g" "group"
expect "kalvinor-cli help p" "pack"
expect "kalvinor-cli init --s" "--sample"
expect "kalvinor-cli pack " ""

[[ $failures -eq 0 ]] && echo "completion: all cases passed"
exit $((failures > 0))
