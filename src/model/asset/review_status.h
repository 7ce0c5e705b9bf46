#pragma once

// Review state of a picked picture: every pick starts as reviewing. Never travels as JSON.
enum class ReviewStatus { approved, rejected, reviewing };
