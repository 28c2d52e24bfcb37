#!/usr/bin/env bash
# The order of a design's elements must not change a timed run. Generates
# the timed model of DIR/NAME.vyt (with NAME_param.xml and the annotated C of
# NAME_timed_srcs) twice, once as shipped and once with the PE elements in
# reverse order and the LEAF elements of every hardware PE in reverse order
# (the processes renumbered in the parameter file and the C), builds
# and runs both, and compares what they print and write: the statistics
# files as sets of (group, row) lines, the printed lines as sets (lines of
# simultaneous processes may interleave in either order), the task numbers
# the RTOS model gives in creation order left out.
#   element_order.sh DORVIK DB_ROOT DIR NAME RTOS_BUILD
# SANITIZE_FLAGS=F builds the models with F as well.
set -euo pipefail
dorvik=$1 db=$2 dir=$3 name=$4 rtos_build=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "element_order: $name: $*" >&2; exit 1; }

cmake --install "$rtos_build" --prefix "$work/root" --component kiv_rtos >/dev/null ||
  fail "cannot install the RTOS library from $rtos_build"
export KIV_PROJECT_ROOT=$work/root
make_flags=()
if [ -n "${SANITIZE_FLAGS:-}" ]; then
  make_flags=(CC="gcc $SANITIZE_FLAGS" CXX="g++ $SANITIZE_FLAGS")
fi

# The design with its PE elements, and the LEAF elements inside each PE
# that is no processor, in reverse order; everything else stays where it
# is. (A processor's tasks are created in the order of its LEAF elements,
# and round robin and equal priorities dispatch them in that order.) A PE
# runs from its "<PE " line to its "</PE>" line, a LEAF from "<LEAF " to
# "</LEAF>".
reverse_elements() {
  awk '
    function flush_leaves(   i) {
      for (i = nleaf; i >= 1; i--) pe_text = pe_text leaf[i]
      nleaf = 0
    }
    /^[[:space:]]*<PE /    { in_pe = 1; processor = /category = "PROCESSOR"/; pe_text = $0 "\n"; next }
    in_pe && !processor && /^[[:space:]]*<LEAF / { in_leaf = 1; leaf[++nleaf] = $0 "\n"; next }
    in_leaf { leaf[nleaf] = leaf[nleaf] $0 "\n"; if ($0 ~ /<\/LEAF>/) in_leaf = 0; next }
    in_pe && /^[[:space:]]*<\/PE>/ {
      flush_leaves()
      pes[++npe] = pe_text $0 "\n"; in_pe = 0; next
    }
    in_pe && nleaf > 0 { flush_leaves() }
    in_pe { pe_text = pe_text $0 "\n"; next }
    npe > 0 { for (i = npe; i >= 1; i--) printf "%s", pes[i]; npe = 0 }
    { print }
  ' "$1"
}

# The LEAF names of a design in its order: a process's id is its place.
leaf_names() {
  sed -n 's/^[[:space:]]*<LEAF name = "\([^"]*\)".*/\1/p' "$1"
}

# The reversed design's processes get other ids: in the parameter file and
# in the annotated C, whose timing calls name their process's id first.
renumber() {
  local run=$1 model=$2 old new proc pe
  declare -A id_of=()
  new=0
  while read -r proc; do id_of[$proc]=$new; new=$((new + 1)); done < <(leaf_names "$run/$name.vyt")
  old=0
  declare -A new_of_old=()
  while read -r proc; do new_of_old[$old]=${id_of[$proc]}; old=$((old + 1)); done < <(leaf_names "$dir/$name.vyt")
  awk -v map="$(for o in "${!new_of_old[@]}"; do printf '%s=%s ' "$o" "${new_of_old[$o]}"; done)" '
    BEGIN { n = split(map, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); to[kv[1]] = kv[2] } }
    # PROC_ID entries stay in the order of their ids.
    /<PROC_ID / && match($0, /id = "[0-9]+"/) {
      old = substr($0, RSTART + 6, RLENGTH - 7); id = to[old]; nproc++
      proc[id] = substr($0, 1, RSTART - 1) "id = \"" id "\"" substr($0, RSTART + RLENGTH) "\n"
      in_proc = $0 !~ /\/>/; next
    }
    in_proc { proc[id] = proc[id] $0 "\n"; if ($0 ~ /<\/PROC_ID>/) in_proc = 0; next }
    nproc > 0 && !printed { for (i = 0; i < nproc; i++) printf "%s", proc[i]; printed = 1 }
    /<PE_ID / && match($0, /hasprocs = "[^"]*"/) {
      n = split(substr($0, RSTART + 12, RLENGTH - 13), ids, " "); list = ""
      for (i = 1; i <= n; i++) ids[i] = to[ids[i]] + 0
      for (i = 2; i <= n; i++) for (j = i; j > 1 && ids[j - 1] > ids[j]; j--) { t = ids[j]; ids[j] = ids[j - 1]; ids[j - 1] = t }
      for (i = 1; i <= n; i++) list = list ids[i] " "
      $0 = substr($0, 1, RSTART - 1) "hasprocs = \"" list "\"" substr($0, RSTART + RLENGTH)
    }
    { print }' "$dir/${name}_param.xml" >"$run/${name}_param.xml"
  for pe_dir in "$model"/*/; do
    for proc_dir in "$pe_dir"*/; do
      proc=$(basename "$proc_dir")
      [ -n "${id_of[$proc]:-}" ] || continue
      find "$proc_dir" -name '*.c' -exec sed -i \
        "s/\(waitfor[A-Za-z0-9_]*(\)[0-9][0-9]*,/\1${id_of[$proc]},/g" {} +
    done
  done
}

# Generates, builds and runs the model of the design in the directory
# $work/$1; leaves "stdout" and the statistics files there.
run_model() {
  local run=$work/$1 model status=0
  model=$run/${name}_timed_TLM
  cp "$dir/${name}_param.xml" "$run/"
  cp -r "$dir/${name}_timed_srcs" "$model"
  [ "$1" = design ] || renumber "$run" "$model"
  (cd "$run" && KIV_DB_ROOT=$db KIV_SYSTEMC=/usr "$dorvik" "$name.vyt" ta -pp "${name}_param.xml" \
    >generate.log) || { cat "$run/generate.log"; fail "$1: dorvik failed"; }
  (cd "$model" && make "${make_flags[@]}" >make.log 2>&1) || { cat "$model/make.log"; fail "$1: make failed"; }
  (cd "$model" && make install >/dev/null) || fail "$1: make install failed"
  (cd "$model" && SYSTEMC_DISABLE_COPYRIGHT_MESSAGE=1 env -u LD_LIBRARY_PATH timeout 300 ./bin/tlm \
    >"$run/stdout" 2>"$run/stderr") || status=$?
  [ "$status" -eq 0 ] || fail "$1: the simulator ended with $status: $(cat "$run/stderr")"
  for kind in pe bus transducer cyc; do
    [ ! -e "$model/$name.$kind" ] || cp "$model/$name.$kind" "$run/"
  done
}

# A statistics file as sorted "group<TAB>row" lines.
rows() {
  awk '/^\t/ { print group $0; next } { group = $0; print group }' "$1" | LC_ALL=C sort
}

# The printed lines, sorted, without SystemC's lines and the RTOS model's
# task numbers.
printed() {
  grep -v '^Info: ' "$1" | sed 's/^\(Process, [^(]*\)([0-9]*)/\1/' | LC_ALL=C sort
}

mkdir "$work/design" "$work/reversed"
cp "$dir/$name.vyt" "$work/design/"
reverse_elements "$dir/$name.vyt" >"$work/reversed/$name.vyt"
! cmp -s "$work/design/$name.vyt" "$work/reversed/$name.vyt" || fail "reversing changed nothing"
run_model design
run_model reversed
differ=0
diff <(printed "$work/design/stdout") <(printed "$work/reversed/stdout") >&2 ||
  { echo "element_order: $name: the reversed design printed other lines" >&2; differ=1; }
for kind in pe bus transducer cyc; do
  file=$name.$kind
  if [ -e "$work/design/$file" ] || [ -e "$work/reversed/$file" ]; then
    [ -e "$work/design/$file" ] && [ -e "$work/reversed/$file" ] ||
      { echo "element_order: $name: $file written in one order only" >&2; differ=1; continue; }
    diff <(rows "$work/design/$file") <(rows "$work/reversed/$file") >&2 ||
      { echo "element_order: $name: $file differs in the reversed design" >&2; differ=1; }
  fi
done
[ "$differ" -eq 0 ] || fail "the order of the elements changes the run"
echo "$name: the same run in both orders"
