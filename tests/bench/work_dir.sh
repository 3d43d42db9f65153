# The benchmark scripts' work directory (sourced, not run): with $work
# empty, `use_work_dir NAME` makes a fresh /tmp/qv30-NAME-bench-XXXXXX in it,
# removed when the script ends; a directory given is kept.
use_work_dir() {
    if [ -z "$work" ]; then
        work=$(mktemp -d "/tmp/qv30-$1-bench-XXXXXX")
        trap 'rm -rf "$work"' EXIT INT TERM
    fi
}
