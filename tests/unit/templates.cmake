# Templates: the messages of bad template declarations, argument lists and instantiations.
zk_api_test(template_messages_test template_messages_test.cpp)
