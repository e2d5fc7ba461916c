# The two commands a developer needs: `make play` and `make test`. Everything else is a helper.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test bench build clean setup configure fuzz

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
		$(BUILD)/slingkeep $(ARGS); \
	else \
		echo "make play: no display here (DISPLAY is unset); the autoplay bot plays the first stage headless instead"; \
		rm -rf $(BUILD)/play-data; $(BUILD)/slingkeep --headless --bot --stages 1 --seed 1 --data-dir $(BUILD)/play-data --log-level info $(ARGS) 2>&1 \
			| grep -E '^\[[WE]\]|Bot:|Collectible' ; \
		echo "make play: the bot's whole log is in $(BUILD)/play-data/slingkeep.log"; \
	fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@mkdir -p $(BUILD)/bench-results
	@for b in $(BUILD)/bench/*_bench; do \
		n=$$(basename $$b); echo "== $$n"; \
		$$b --benchmark_out=$(BUILD)/bench-results/$$n.json --benchmark_out_format=json || exit 1; \
	done

fuzz: setup
	@scripts/fuzz

clean:
	rm -rf $(BUILD) $(BUILD).configure.log build-fuzz
