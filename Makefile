# The two commands: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_TSAN ?= build-tsan
JOBS       ?= $(shell nproc)
# The normal build's tests spend much of their time waiting on the game, X servers and timers, so
# two of them run per core; every wait counts only the time its processes get to run. The
# sanitized tests keep the cores busy one to a core.
TEST_JOBS  ?= $(shell echo $$(( $(JOBS) * 2 )))
CMAKE_GEN  := -G Ninja

.PHONY: run test deps build test-main test-asan test-fuzz test-tsan bench clean

deps:
	@sh tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The build also brings the demo data beside the program up to date.
run: build
	$(BUILD)/bin/halvenne

test: test-main test-asan test-tsan test-fuzz

test-main: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

# The sanitized build is made with clang, which compiles the test programs in about half the time
# gcc takes under AddressSanitizer; the normal build stays with gcc, so both compilers see the code.
test-asan: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DHALVENNE_SANITIZE=ON -DHALVENNE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-tsan: deps
	cmake -S . -B $(BUILD_TSAN) $(CMAKE_GEN) -DHALVENNE_TSAN=ON -DHALVENNE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target test_tsan
	cd $(BUILD_TSAN) && ctest --output-on-failure -j $(JOBS) --no-tests=ignore

test-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) $(CMAKE_GEN) -DHALVENNE_FUZZ=ON -DHALVENNE_BENCH=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets
	cd $(BUILD_FUZZ) && ctest --output-on-failure -j $(JOBS) --no-tests=ignore

# Every benchmark program in turn (the whole-program one plays the demo for minutes), the game's
# idle CPU beside Debian's onscripter, then one table of the measures that have goals.
bench: build
	@rm -rf $(BUILD)/bench-results && mkdir -p $(BUILD)/bench-results
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; \
	    $$b --benchmark_out=$(BUILD)/bench-results/$${b##*/}.json --benchmark_out_format=json \
	    || exit 1; done
	@bash bench/measure-idle.sh $(BUILD)/bin/halvenne 10 $(BUILD)/bench-results/idle.json
	@sh bench/summary.sh $(BUILD)/bench-results/*.json

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_TSAN)
