-- wrk script: POST /api/v1/save with a 20 KB profile, each request for the next of the accounts
-- listed one token a line in $TARVANE_BENCH_TOKENS, every thread starting at its own offset.
local tokens = {}
for line in io.lines(os.getenv("TARVANE_BENCH_TOKENS")) do tokens[#tokens + 1] = line end

local threads = 0
function setup(thread)
  thread:set("first", threads * 997)
  threads = threads + 1
end

local n = 0
local pad = string.rep("7", 20000)
function init(args)
  n = first or 0
end

function request()
  n = n + 1
  local token = tokens[(n % #tokens) + 1]
  local body = '{"data":{"vrk.coins":' .. n .. ',"vrk.st":"' .. pad .. '"},"level":' .. (n % 500) ..
               ',"coins":' .. n .. '}'
  return wrk.format("POST", "/api/v1/save",
                    {["Content-Type"] = "application/json", ["Authorization"] = "Bearer " .. token}, body)
end
