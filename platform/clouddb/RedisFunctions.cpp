/*
 * Carries the Lua code that runs inside the Redis server, so a record and its index sets change
 * together in one uninterrupted call. cloud_set and cloud_clear both read the indexed children
 * with index_values before touching the record, because reindex needs the old values to find the
 * sets the key must leave. remove_path clears what stands at, above and below a path: for "a/b"
 * the fields "", "a", "a/b" and those starting "a/b/". cloud_records skips names whose hash is
 * empty. cloud_next works on one hash field: stored "i41" with least 10 answers 42, with least 100
 * answers 100.
 */
#include "platform/clouddb/RedisFunctions.h"

namespace platform::clouddb {

// The Lua text below holds the same number as its own VERSION, which ludocloud_version answers, so
// the two literals have to change together. Raise both with a change to the Lua text, since a
// server that already holds this number is not seen as older and keeps the functions it has. The
// argument order of cloud_set is also fixed by setCommand in RedisLayout.cpp. Its pairs are
// applied in order: "a/b" followed by "a" leaves only "a", because writing "a" removes the fields
// below it.
const int kRedisLibraryVersion = 1;

// A record is one hash: field = the child's path inside the record ("Coin", "a/b"; "" for a
// record that is a single value), value = a type letter and the text ("s" text, "i" 64-bit
// integer, "d" double, "b" 0 or 1). Beside it, in the same hash tag (one bucket of the
// collection): the bucket's member set and one set per indexed child and value, naming the
// records that hold that value. A record write updates all three in the same step.
const char* const kRedisLibrarySource = R"LUA(#!lua name=ludocloud
local VERSION = 1

local function index_values(rec, children)
  if #children == 0 then return {} end
  return redis.call('HMGET', rec, unpack(children))
end

-- Removes `path` (a field or a subtree of fields) from the record, and every field above it
-- (a single value cannot hold children).
local function remove_path(rec, path)
  if path == '' then
    redis.call('DEL', rec)
    return
  end
  redis.call('HDEL', rec, '')
  local at = 0
  while true do
    at = string.find(path, '/', at + 1, true)
    if not at then break end
    redis.call('HDEL', rec, string.sub(path, 1, at - 1))
  end
  redis.call('HDEL', rec, path)
  local prefix = path .. '/'
  for _, f in ipairs(redis.call('HKEYS', rec)) do
    if string.sub(f, 1, #prefix) == prefix then redis.call('HDEL', rec, f) end
  end
end

-- Keeps the member set and the indexes in step with the record after a change.
local function reindex(rec, members, key, idx, children, before)
  local after = index_values(rec, children)
  for i, child in ipairs(children) do
    if before[i] ~= after[i] then
      if before[i] then redis.call('SREM', idx .. child .. ':' .. before[i], key) end
      if after[i] then redis.call('SADD', idx .. child .. ':' .. after[i], key) end
    end
  end
  if redis.call('EXISTS', rec) == 1 then
    redis.call('SADD', members, key)
  else
    redis.call('SREM', members, key)
  end
end

-- KEYS: record, member set. ARGV: record key, index prefix, mode ('set' or 'create'),
-- n, n indexed children, then (path, typed value or '' to remove) pairs in order.
local function cloud_set(keys, args)
  local rec, members = keys[1], keys[2]
  local key, idx, mode, n = args[1], args[2], args[3], tonumber(args[4])
  if mode == 'create' and redis.call('EXISTS', rec) == 1 then
    return redis.error_reply('EXISTS the record exists')
  end
  local children = {}
  for i = 1, n do children[i] = args[4 + i] end
  local before = index_values(rec, children)
  local i = 5 + n
  while i < #args do
    local path, value = args[i], args[i + 1]
    remove_path(rec, path)
    if value ~= '' then redis.call('HSET', rec, path, value) end
    i = i + 2
  end
  reindex(rec, members, key, idx, children, before)
  return 1
end

-- KEYS: member set. ARGV: record prefix, index prefix, n, n indexed children.
local function cloud_clear(keys, args)
  local members, prefix, idx, n = keys[1], args[1], args[2], tonumber(args[3])
  local children = {}
  for i = 1, n do children[i] = args[3 + i] end
  for _, key in ipairs(redis.call('SMEMBERS', members)) do
    local rec = prefix .. key
    local before = index_values(rec, children)
    redis.call('DEL', rec)
    reindex(rec, members, key, idx, children, before)
  end
  return 1
end

local function records(prefix, names)
  local out = {}
  for _, key in ipairs(names) do
    local fields = redis.call('HGETALL', prefix .. key)
    if #fields > 0 then
      out[#out + 1] = key
      out[#out + 1] = fields
    end
  end
  return out
end

-- KEYS: an index set or a member set. ARGV: record prefix. Answers key, fields, key, fields...
local function cloud_records(keys, args)
  return records(args[1], redis.call('SMEMBERS', keys[1]))
end

-- KEYS: the hash of top-level values. ARGV: field, least number. The stored number + 1, or the
-- least number when that is larger, stored and answered. Lua counts in doubles: beyond 2^53
-- numbers are refused rather than rounded.
local function cloud_next(keys, args)
  local limit = 9007199254740991
  local stored = redis.call('HGET', keys[1], args[1])
  local last = 0
  if stored then
    if string.sub(stored, 1, 1) ~= 'i' then return redis.error_reply('NOTNUMBER the value is no number') end
    last = tonumber(string.sub(stored, 2))
  end
  local least = tonumber(args[2])
  if not last or not least or last >= limit or least > limit then
    return redis.error_reply('TOOLARGE the counter is beyond 2^53')
  end
  local n = last + 1
  if least > n then n = least end
  local text = string.format('%.0f', n)
  redis.call('HSET', keys[1], args[1], 'i' .. text)
  return text
end

redis.register_function('ludocloud_version', function() return VERSION end)
redis.register_function('ludocloud_set', cloud_set)
redis.register_function('ludocloud_clear', cloud_clear)
redis.register_function{function_name = 'ludocloud_records', callback = cloud_records, flags = {'no-writes'}}
redis.register_function('ludocloud_next', cloud_next)
)LUA";

}  // namespace platform::clouddb
