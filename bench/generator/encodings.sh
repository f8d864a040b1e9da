#!/usr/bin/env bash
# Whole-process times of the document commands in the three encodings (Release build, run by
# hand): `kalvinor-cli html all` as one document, and as a set of separate documents (options
# (1) and (2)), each in windows-1251, koi8-r and UTF-8, beside the floor of what they write
# (`cat` of the document into a copy, `cp -r` of the set). Runs are interleaved (every command
# once per round), the output directory is removed before each run (outside the timing), and
# each figure is the best and the median of the rounds; the ratios compare medians.
#
#   bench/generator/encodings.sh KALVINOR_CLI PROGRAM_DIR [ROUNDS] [OUT_DIR]
#
# PROGRAM_DIR holds the catalogue (data/LTOP.DBF, ...), for example one that generator_bench
# made (WORK_DIR/1000000). Its Kalvinor.ini is replaced. OUT_DIR (default PROGRAM_DIR/out) takes
# the documents; put it on the same file system as a shop's web directory would be, or on a
# tmpfs to leave the disk out.
set -euo pipefail
cli=${1:?kalvinor-cli}
program_dir=${2:?program directory}
rounds=${3:-7}
out=${4:-$program_dir/out}
mkdir -p "$out"

settings() {  # $1 encoding index, $2 1 for a set
    printf '[HTML]\r\nCodirIndex=%s\r\nSeparateGroup=%s\r\nSeparateSGroup=%s\r\nNameDirSeparate=%s\r\nClearDirSeparate=0\r\n' \
        "$1" "$2" "$2" "$out/set" > "$program_dir/Kalvinor.ini"
}

seconds() {  # the wall seconds of a command
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

declare -A times
names=()
record() { times[$1]+="$2 "; [[ " ${names[*]} " == *" $1 "* ]] || names+=("$1"); }

for ((round = 1; round <= rounds; ++round)); do
    for encoding in 0 1 2; do
        settings "$encoding" 0
        rm -f "$out/price.htm"
        record "single-$encoding" "$(seconds "$cli" --program-dir "$program_dir" html all --output "$out/price.htm")"
        settings "$encoding" 1
        rm -rf "$out/set"
        record "set-$encoding" "$(seconds "$cli" --program-dir "$program_dir" html all --yes)"
    done
    rm -f "$out/copy.htm"
    record "cat" "$(seconds sh -c "cat '$out/price.htm' > '$out/copy.htm'")"
    rm -rf "$out/set-copy"
    record "cp-r" "$(seconds cp -r "$out/set" "$out/set-copy")"
done

stats() {  # best median of the recorded seconds
    tr ' ' '\n' <<< "${times[$1]}" | grep . | sort -g | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; printf "%.3f %.3f", v[1], m}'
}
median() { stats "$1" | cut -d' ' -f2; }

labels=([0]=windows-1251 [1]=koi8-r [2]=UTF-8)
printf '%-36s %8s %8s %s\n' command best median "ratio (medians)"
for encoding in 0 1 2; do
    for kind in single set; do
        name="$kind-$encoding"
        read -r best med <<< "$(stats "$name")"
        base=$(median "$kind-0")
        floor=$([ "$kind" = single ] && median cat || median cp-r)
        printf '%-36s %8s %8s %.2fx windows-1251, %.2fx %s\n' \
            "html all, ${labels[$encoding]}, $kind" "$best" "$med" \
            "$(echo "$med / $base" | bc -l)" "$(echo "$med / $floor" | bc -l)" \
            "$([ "$kind" = single ] && echo cat || echo 'cp -r')"
    done
done
for name in cat cp-r; do
    read -r best med <<< "$(stats "$name")"
    printf '%-36s %8s %8s\n' "$name (floor)" "$best" "$med"
done
