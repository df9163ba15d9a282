# Front door: make run | make test | make bench. Everything goes through CMake and CTest.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN_BUILD ?= build-asan
SAMPLE    ?= $(BUILD)/sample/Sample.Kp3
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

export ASAN_OPTIONS := detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1

.PHONY: all deps build run test test-unit test-asan test-fuzz faults fuzz bench bench-quick bench-build package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(SAMPLE): | build
	@mkdir -p $(dir $(SAMPLE))
	@if [ -x $(BUILD)/bin/notes-sample ]; then $(BUILD)/bin/notes-sample $(SAMPLE); fi

run: build $(SAMPLE)
	@if [ -f $(SAMPLE) ]; then $(BUILD)/bin/notes $(abspath $(SAMPLE)); else $(BUILD)/bin/notes; fi

test-unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=ON -DORVIK_BENCH=OFF

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE smoke

# Every fuzz target for 30 seconds from its seed corpus in fuzz/corpus (clang, build-fuzz/).
test-fuzz: deps
	JOBS=$(JOBS) scripts/run-fuzz 30

test: test-unit test-asan test-fuzz

# The long fault-injection run: 1000 trials of each kind (figures for docs/reliability.md).
faults: build
	cd $(BUILD) && ORVIK_FAULT_TRIALS=1000 tests/test_notes_store_faults

# Long fuzz runs: FUZZ_SECONDS per target (default 10 minutes), FUZZ_TARGETS to pick some.
FUZZ_SECONDS ?= 600
fuzz: deps
	FUZZ_KEEP_CORPUS=1 JOBS=$(JOBS) scripts/run-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# Every benchmark, our operation beside its raw baseline: ratios and goals are printed and
# written to $(BUILD)/bench-results.json. bench-quick: the same at 1k and 10k records only.
bench-build: deps
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

bench: bench-build
	@rm -f $(BUILD)/bench-results.json
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && echo "== $$b" && "$$b" || true; done
	@echo "figures: $(BUILD)/bench-results.json"

bench-quick: bench-build
	@rm -f $(BUILD)/bench-results.json
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && echo "== $$b" && ORVIK_BENCH_QUICK=1 "$$b" --benchmark_filter=-.*/100000.* || true; done
	@echo "figures: $(BUILD)/bench-results.json"

# The Debian package of both programs: $(BUILD)/orvik-notes_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
