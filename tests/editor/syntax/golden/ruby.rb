# Snippet list
=begin
block comment
=end
module Zorvik
  class Snippet
    attr_reader :title
    def initialize(title = "untitled #{Time.now}")
      @title = title.strip
      @@count = 0x10 + 1_000
    end

    def valid?
      !@title.empty? && @title =~ /\A[\w ]+\z/
    end
  end
end
