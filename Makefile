# make run   : install what is missing, build the program and the sample disc, run the game
#              on it. Headless (the default): the road of one quick race, data/flow/quick_race.txt
#              (unless RR_INPUT is set), on the lockstep clock with the autopilot driving, for
#              the script's frames plus a margin, over a flash folder emptied first. In a window
#              (RR_WINDOW=1): no script, no frame limit, no autopilot; the keyboard plays.
# make test  : install what is missing, build under ASan+UBSan and run every test,
#              then the thread tests under TSan
# make pictures : draw the README's pictures (docs/pictures/) from the headless roads' frames
#              (scripts/make-pictures.sh)
# make roads-twice : play every headless road of data/flow twice (Release) and compare the
#              runs' dumped frames and flash files byte for byte, one pair under load too
#              (scripts/roads-twice.sh; up to an hour, so not part of make test)
# make bench : build and run the Google Benchmark programs
# make fuzz  : build the libFuzzer targets with clang and fuzz them all, FUZZ_JOBS at a time,
#              FUZZ_SECONDS each (60); FUZZ_TARGETS names some of them. Crashing inputs
#              land in build/fuzz/crashes/<target>/

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
FUZZ_TARGETS ?=
CMAKE_GEN := -G Ninja
BUILD := build

.PHONY: all deps run test check tsan tsan-game bench fuzz clean pictures roads-twice

all: deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS)

deps:
	@./scripts/install-deps.sh

# The program and every part of the sample disc (the data folder's disc* targets).
# Headless, the frames come from the script (cmake/InputScriptFrames.cmake), and only the
# run's own flash folder is emptied: a folder given in RR_FLASH is used as it stands.
run: deps
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRR_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS) --target ridge-runners \
	  $$(cmake --build $(BUILD)/release --target help | sed -n 's/^\(\.\.\. \)\{0,1\}\(disc[a-z_]*\)\(: .*\)\{0,1\}$$/\2/p')
	@set -e; \
	export RR_DISC=$${RR_DISC:-$(BUILD)/release/disc} RR_HOST=$${RR_HOST:-$(BUILD)/host}; \
	if [ "$${RR_WINDOW:-}" = 1 ]; then \
	  export RR_FLASH=$${RR_FLASH:-$(BUILD)/flash} RR_FRAMES=$${RR_FRAMES:-0}; \
	else \
	  export RR_INPUT=$${RR_INPUT-data/flow/quick_race.txt} RR_AUTOPILOT=$${RR_AUTOPILOT:-1} \
	         RR_CLOCK=$${RR_CLOCK:-lockstep}; \
	  if [ -z "$${RR_FRAMES:-}" ]; then \
	    if [ -n "$$RR_INPUT" ]; then RR_FRAMES=$$(cmake -DSCRIPT="$$RR_INPUT" -P cmake/InputScriptFrames.cmake); \
	    else RR_FRAMES=0; fi; \
	  fi; \
	  if [ -z "$${RR_FLASH:-}" ]; then RR_FLASH=$(BUILD)/flash-headless; rm -rf "$$RR_FLASH"; fi; \
	  export RR_FRAMES RR_FLASH; \
	  echo "make run: headless, $$RR_FRAMES frames of $${RR_INPUT:-no script}"; \
	fi; \
	./$(BUILD)/release/Launcher/ridge-runners

test: deps check tsan

# The sanitizer build is lightly optimised (-O1, as the fuzz build): the sanitizers check as
# much, and the tests that run the program on the sample disc take a fraction of the time.
# Line tables only (-g1): the sanitizers' reports keep their file and line, and the build
# tree is a fraction of the size.
# The test programs' own files are built -O0 under the address sanitizer alone
# (RR_SANITIZE_TEST_FLAGS, cmake/RRLibrary.cmake): they are most of the build, and at a
# fraction of the compile time; the game's code keeps -O1 and both sanitizers.
SANITIZE_FLAGS := "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"

check:
	cmake -S . -B $(BUILD)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DRR_SANITIZE=ON $(SANITIZE_FLAGS)
	cmake --build $(BUILD)/asan -j $(JOBS)
	# ctest already runs a test per core: each test draws on one thread, so the drawing
	# threads do not multiply the load (their own tests set the count they test).
	cd $(BUILD)/asan && RR_DRAW_THREADS=1 ctest --output-on-failure -j $(JOBS) --timeout 600

# Line tables only here too (-g1): a race's report keeps its files and lines, and the build
# compiles a tenth faster.
TSAN_FLAGS := "-DCMAKE_C_FLAGS_DEBUG=-g1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1"

tsan:
	cmake -S . -B $(BUILD)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DRR_TSAN=ON $(TSAN_FLAGS)
	cmake --build $(BUILD)/tsan -j $(JOBS) --target tsan_threads
	cd $(BUILD)/tsan && ctest --output-on-failure -R '^tsan_threads$$' --timeout 600

# The game's endings in the test's process (mid-race, on the race's loading screen, on the
# results screen) under ThreadSanitizer: some twenty minutes, so not part of make test.
tsan-game: deps
	cmake -S . -B $(BUILD)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DRR_TSAN=ON $(TSAN_FLAGS)
	cmake --build $(BUILD)/tsan -j $(JOBS) --target tsan_game
	cd $(BUILD)/tsan && ctest --output-on-failure -j $(JOBS) -R '^game_tsan' --timeout 3600

pictures: deps
	JOBS=$(JOBS) ./scripts/make-pictures.sh

roads-twice: deps
	./scripts/roads-twice.sh

bench: deps
	cmake -S . -B $(BUILD)/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DRR_TESTS=OFF -DRR_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	@for b in $(BUILD)/bench/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DRR_SANITIZE=ON -DRR_TESTS=OFF -DRR_FUZZ=ON \
	  $(SANITIZE_FLAGS)
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/fuzz.sh $(BUILD)/fuzz $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD)
